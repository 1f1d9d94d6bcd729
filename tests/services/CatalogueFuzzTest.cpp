// A bounded mutation loop over the catalogue parser and the picture decoder: mutated copies
// of real inputs must be refused or read, never crash, hang or break the limits. Runs for
// VORNEK_FUZZ_SECONDS (default 8) per target; CI runs it under AddressSanitizer.
#include <gtest/gtest.h>
#include <stb_image_write.h>  // Required for: stbi_write_png_to_func [a seed wider than the limit]

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/net/ImageDecode.h"
#include "services/MoreGameData.h"
#include "platform/xml/XmlDocument.h"

namespace vk::test {
namespace {

// A file that cannot be opened yields an empty string, not an exception, so callers assert on the
// result before using it as a seed.
std::string ReadAsset(const std::string& rel) {
    std::ifstream in(std::string(VORNEK_ASSETS_DIR) + "/" + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Text that is not a number becomes 0 through atof. The loop then never runs, and the check for
// more than 100 runs fails the test.
double FuzzSeconds() {
    const char* env = std::getenv("VORNEK_FUZZ_SECONDS");
    return env && *env ? std::atof(env) : 8.0;
}

// One random edit: flip, set, insert, erase, duplicate a span, or cut the tail.
void Mutate(std::string& s, std::mt19937& rng, const std::vector<std::string>& tokens) {
    // Returns an index from 0 to n - 1, or 0 when n is 0. Callers pass size + 1 for insertions so
    // that the end of the string is a valid place too.
    auto pick = [&](std::size_t n) { return n ? std::size_t(rng() % n) : 0; };
    switch (rng() % 7) {
        case 0: if (!s.empty()) s[pick(s.size())] ^= char(1u << (rng() % 8)); break;
        case 1: if (!s.empty()) s[pick(s.size())] = char(rng()); break;
        case 2: s.insert(pick(s.size() + 1), 1, char(rng())); break;
        case 3: if (!s.empty()) s.erase(pick(s.size()), 1 + pick(16)); break;
        // The copied span is 1 to 64 bytes; substr shortens it when it starts near the end.
        case 4: if (!s.empty()) { std::size_t a = pick(s.size()); s.insert(pick(s.size() + 1), s.substr(a, 1 + pick(64))); } break;
        // The new length is at most size - 1, so this always shortens and may leave nothing. Later
        // edits on an empty string do nothing until an insertion refills it.
        case 5: if (!s.empty()) s.resize(pick(s.size())); break;
        case 6: s.insert(pick(s.size() + 1), tokens[pick(tokens.size())]); break;
    }
    // Caps growth at 1 MiB after every edit, since repeated insertions could otherwise go past it.
    if (s.size() > (1u << 20)) s.resize(1u << 20);
}

// Both lists must be non-empty: the seed is chosen modulo the list size, and a token edit indexes
// the token list directly.
template <class Target>
int Fuzz(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens, Target target) {
    // The fixed seed makes one build repeat the same sequence of inputs; the clock only decides
    // how far along it a run gets.
    std::mt19937 rng(20261224);
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(FuzzSeconds());
    int runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string input = seeds[rng() % seeds.size()];
        // One to eight edits build up on a fresh copy, so damage never carries over to the next
        // input.
        for (int k = 1 + int(rng() % 8); k > 0; --k) Mutate(input, rng, tokens);
        target(input);
        ++runs;
    }
    return runs;
}

TEST(CatalogueFuzz, MutatedCataloguesAreReadOrRefused) {
    std::string bundled = ReadAsset("catalogue/catalogue.xml");
    ASSERT_FALSE(bundled.empty());
    std::vector<std::string> seeds = {bundled, "<MoreGames><Android><AccountName>A</AccountName></Android></MoreGames>",
                                      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY b \"c\">]><a>&b;</a>"};
    std::vector<std::string> tokens = {"<Game>", "</Game>", "<GameName>", "<![CDATA[x]]>", "&amp;", "&#x41;", "&#0;",
                                       "<!DOCTYPE x>", "<?pi?>", "<!--", "-->", "<a>", "</a>", "\xef\xbb\xbf", "\xff\xfe"};
    int runs = Fuzz(seeds, tokens, [](const std::string& text) {
        std::string error;
        XmlDocument doc = XmlDocument::Parse(text, error);
        if (!doc) {
            EXPECT_FALSE(error.empty());
            return;
        }
        for (const XmlNode& g : doc.Select("MoreGames/Android/Game")) {
            // All five texts go to ParseRating, not just the rating, to feed it names and links as
            // well. Mutation can remove a child, so reading an absent one must work too.
            for (const char* child : {"GameName", "GameIcon", "GameScreenshot", "PlayStoreLink", "GameRatting"}) {
                std::string inner = g.Child(child).InnerText();
                float stars = MoreGameData::ParseRating(inner);
                // A NaN would fail both comparisons, so this pair also proves the result is a real
                // number.
                EXPECT_GE(stars, 0.f);
                EXPECT_LE(stars, 5.f);
            }
        }
        (void)doc.SelectFirst("MoreGames/Android/AccountName").InnerText();
    });
    EXPECT_GT(runs, 100);
}

TEST(CatalogueFuzz, MutatedPicturesAreDecodedWithinTheirLimitsOrRefused) {
    std::vector<std::string> seeds = {ReadAsset("catalogue/pictures/tidewalker_icon.png"),
                                      ReadAsset("catalogue/pictures/quarry_bloom_screenshot.png")};
    ASSERT_FALSE(seeds[0].empty());
    {  // a real picture one pixel wider than allowed: the limit, not the data, must refuse it
        std::vector<unsigned char> rgb(2049 * 4 * 3, 90);
        std::string wide;
        stbi_write_png_to_func([](void* out, void* data, int n) { static_cast<std::string*>(out)->append(static_cast<char*>(data), n); },
                               &wide, 2049, 4, 3, rgb.data(), 2049 * 3);
        seeds.push_back(wide);
    }
    // These strings pass their length because construction from a plain literal stops at the first
    // zero byte.
    std::vector<std::string> tokens = {"IHDR", "IDAT", "IEND", "PLTE", "tRNS", std::string("\x00\x00\xea\x60", 4),
                                       std::string("\xff\xd8\xff\xe0", 4), std::string("\xff\xc0", 2)};
    ImageLimits limits{.maxBytes = 2u << 20, .maxSide = 2048};
    int runs = Fuzz(seeds, tokens, [&](const std::string& bytes) {
        std::string why;
        Texture t = DecodeImage(bytes, "fuzz", why, limits);
        if (t) {
            EXPECT_LE(t.width(), limits.maxSide);
            EXPECT_LE(t.height(), limits.maxSide);
        } else {
            EXPECT_FALSE(why.empty());
        }
    });
    // Guards against a loop that passes because it hardly ran.
    EXPECT_GT(runs, 100);
}

}  // namespace
}  // namespace vk::test
