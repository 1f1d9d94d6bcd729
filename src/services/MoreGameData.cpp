/*
 * Loads a catalogue of games with their pictures and serves them by index to the panels and the
 * house adverts. Start launches StartUp, which tries its sources in turn until Accept takes a
 * text, then starts two DownloadPicture routines per game. Accept gives the arrays one common
 * length, so an index means the same game in each; picture slots start empty and fill later, so
 * readers test them first. SetGameIndex picks the game that IsReady and LoadingData refer to. The
 * overlay methods need no catalogue and share only their flags and spawned entities.
 */
#include "services/MoreGameData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/ads/AdsService.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "platform/store/DataFiles.h"
#include "services/AdsManager.h"

VORNEK_REFLECT(MoreGameData,
    FIELD(URL), FIELD(InterstitialTop), FIELD(InterstitialBottom), FIELD(BannerTop), FIELD(BannerBottom),
    FIELD(bundledCatalogue),
    METHOD(SetGameIndex), METHOD(ShowMoreGamesInterstitial), METHOD(HideMoreGamesInterstitial),
    METHOD(ShowMoreGamesBanner), METHOD(HideMoreGamesBanner), METHOD(OpenUrl));

namespace {

// Read and written through DataFiles; bundledCatalogue holds the same relative path but is
// resolved against the assets folder, so the two never meet.
const char* kCachedCatalogue = "catalogue/catalogue.xml";

// UTF-8 to UTF-16 code units; a broken sequence counts as one replacement unit.
std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. A
        // continuation byte in lead position gives 0 and is refused below.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        // A sequence cut short by the end of the string is refused before its missing bytes are
        // read.
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3f);
        }
        if (!ok) {
            // Only one byte is skipped, so decoding resumes at the very next one; leftover
            // continuation bytes each add a replacement of their own.
            out.push_back(u'\xfffd');
            ++i;
            continue;
        }
        // Code points above the 16-bit range become a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, which gives D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xd800 + (cp >> 10)));
            out.push_back(char16_t(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

// A file name for a picture address in the data folder (FNV-1a of the address).
std::string CacheName(const std::string& address) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : address) h = (h ^ c) * 1099511628211ull;
    // The result fills this exactly: 19 characters of folder, 16 hex digits, 4 of extension and
    // the terminator. A longer folder name needs a larger buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "catalogue/pictures/%016llx.img", static_cast<unsigned long long>(h));
    return buf;
}

// An empty texture gives an empty sprite, which lets MoreGames_Loading see that a screenshot is
// not in yet.
vk::Sprite WholeSprite(const vk::Texture& t) {
    if (!t) return {};
    return vk::Sprite::Create(t, vk::Rect(0, 0, float(t.width()), float(t.height())), vk::Vec2(0, 0), 100.f);
}

// The width of 1 matters: the house-advert source takes a screenshot no wider than that for a
// blank and uses the icon instead.
vk::Texture Placeholder() { return vk::Texture::FromPixels(1, 1, {255, 255, 255, 255}, "placeholder"); }

}  // namespace

// ---- life ------------------------------------------------------------------------------------

void MoreGameData::OnCreate() {
    // The flag keeps Start from registering an advert source or fetching anything for a copy that
    // is about to go.
    if (Instance && Instance.get() != this) {
        duplicate_ = true;
        vk::World::Current().Destroy(entity());
        return;
    }
    Instance = this;
    vk::Object::KeepAcrossScenes(entity());
}

void MoreGameData::Start() {
    if (duplicate_) return;
    // House adverts promote a game of this catalogue once its pictures are in.
    vk::Ref<MoreGameData> self(this);
    // The callback holds a Ref, not a bare this, and tests it on each call because the advert
    // service may ask after this object is gone. An advert left at its defaults means there is
    // nothing to promote.
    vk::Ads::Get().SetHouseAdvertSource([self]() -> vk::HouseAdvert {
        vk::HouseAdvert ad;
        if (!self || self->ElementLength == 0) return ad;
        std::vector<int> ready;
        for (int i = 0; i < self->ElementLength; ++i)
            if (i < int(self->Icons.size()) && self->Icons[i]) ready.push_back(i);
        if (ready.empty()) return ad;
        int i = ready[std::size_t(vk::Random::RangeApart(0, int(ready.size())))];
        const vk::Texture& shot = self->ScreenShots_Saved[i];
        ad.picture = WholeSprite(shot && shot.width() > 1 ? shot : self->Icons[i]);
        ad.name = self->GameName[i];
        ad.rating = ParseRating(self->RattingNum[i]);
        ad.link = self->PlayStoreLink[i];
        return ad;
    });
    StartRoutine("StartUp", StartUp());
}

// ---- the start-up routine ------------------------------------------------------------------

vk::Routine MoreGameData::StartUp() {
    // Locals live at the top: the routine's frame keeps them across every wait.
    std::string why, text;
    bool accepted = false;
    std::shared_ptr<const vk::HttpTransfer> t;
    if (!URL.empty()) {
        t = vk::Http::Get(URL, catalogueLimits);
        // The shared pointer in the routine's frame keeps the transfer alive while the lambda
        // polls it through a raw pointer.
        co_await vk::Until([raw = t.get()] { return raw->done(); });
        if (!t->ok()) why = t->error();
        else if ((accepted = Accept(t->body(), why))) {
            catalogueSource = "network";
            // Saved only after Accept has taken it, so a broken download cannot replace the last
            // good copy.
            vk::DataFiles::Write(kCachedCatalogue, t->body());
        }
        if (!accepted) {
            vk::Log::Info("NET: the more-games catalogue could not be used (" + why + "); trying the saved one");
            vk::World::Current().Trace("catalogue_failed", vk::Value::Object({{"reason", why}}));
        }
    }
    if (!accepted && vk::DataFiles::Read(kCachedCatalogue, catalogueLimits.maxBytes, text)) {
        if ((accepted = Accept(text, why))) catalogueSource = "cache";
        else vk::Log::Info("NET: the saved more-games catalogue is unusable (" + why + ")");
    }
    if (!accepted) {
        // File access is granted on a copy, so catalogueLimits itself stays as configured for
        // network fetches.
        vk::HttpLimits local = catalogueLimits;
        local.allowFile = true;
        t = vk::Http::Get("file://" + std::filesystem::absolute(vk::World::Current().assetsDir() / bundledCatalogue).string(),
                          local);
        co_await vk::Until([raw = t.get()] { return raw->done(); });
        if (t->ok() && (accepted = Accept(t->body(), why))) catalogueSource = "bundled";
        else if (!t->ok()) why = t->error();
    }
    if (!accepted) {
        vk::Log::Info("NET: no more-games catalogue could be read (" + why + "); the more-games panels stay empty");
        vk::World::Current().Trace("catalogue_failed", vk::Value::Object({{"reason", why}}));
        co_return;
    }
    vk::Log::Info("NET: more-games catalogue from the " + catalogueSource + " with " + std::to_string(ElementLength) +
                  " games");
    vk::World::Current().Trace("catalogue_loaded",
                               vk::Value::Object({{"source", catalogueSource}, {"games", ElementLength}}));
    // catalogueSource must be set by now, since DownloadPicture uses it to choose between cache,
    // file and network. The routines run side by side, so pictures can arrive in any order.
    for (int i = 0; i < ElementLength; ++i) {
        StartRoutine("DownloadPicture", DownloadPicture(i, true));
        StartRoutine("DownloadPicture", DownloadPicture(i, false));
    }
    co_await vk::Seconds(5.f);
}

// Everything is checked in locals first; the members change only once at least one complete game
// is found, so a refused text leaves the previous state intact and the next source can be tried.
bool MoreGameData::Accept(const std::string& text, std::string& why) {
    std::string error;
    vk::XmlDocument doc = vk::XmlDocument::Parse(text, error, {.maxBytes = catalogueLimits.maxBytes});
    if (!doc) {
        why = error;
        return false;
    }
    vk::XmlNode account = doc.SelectFirst("MoreGames/Android/AccountName");
    if (!account) {
        why = "XML: the catalogue has no MoreGames/Android/AccountName";
        return false;
    }
    std::vector<vk::XmlNode> games = doc.Select("MoreGames/Android/Game");
    // This order fixes the column numbers used when the arrays are filled: 0 screenshot, 1 icon, 2
    // link, 3 rating, 4 name.
    static const char* kChildren[] = {"GameScreenshot", "GameIcon", "PlayStoreLink", "GameRatting", "GameName"};
    std::vector<std::array<std::string, 5>> rows;
    std::vector<vk::XmlNode> kept;
    for (std::size_t g = 0; g < games.size(); ++g) {
        std::array<std::string, 5> row;
        std::string missing;
        for (int k = 0; k < 5; ++k) {
            vk::XmlNode c = games[g].Child(kChildren[k]);
            if (!c) missing += std::string(missing.empty() ? "" : ", ") + kChildren[k];
            else row[k] = c.InnerText();
        }
        if (!missing.empty()) {
            vk::Log::Info("XML: more-games entry " + std::to_string(g + 1) + " lacks " + missing + "; that game is skipped");
            continue;
        }
        // Tested after the completeness check, so skipped entries do not use up the limit; the
        // message appears only when a 33rd complete game turns up.
        if (int(rows.size()) == kMaxGames) {
            vk::Log::Info("XML: the catalogue lists " + std::to_string(games.size()) + " games; only the first " +
                          std::to_string(kMaxGames) + " are shown");
            break;
        }
        // Both lists grow together, so Game[i] stays the node behind index i of the arrays even
        // when earlier entries were skipped.
        rows.push_back(row);
        kept.push_back(games[g]);
    }
    if (rows.empty()) {
        why = games.empty() ? "XML: the catalogue lists no games" : "XML: no game of the catalogue is complete";
        return false;
    }
    xmlDocLocal = doc;
    Game = kept;
    AccountTitle = account.InnerText();
    ElementLength = int(rows.size());
    for (auto* a : {&GameScreenshot, &GameIcon, &PlayStoreLink, &RattingNum, &GameName}) a->assign(ElementLength, {});
    Icons.assign(ElementLength, {});
    ScreenShots_Saved.assign(ElementLength, {});
    count = 0;
    for (auto& row : rows) {
        GameScreenshot[count] = row[0];
        GameIcon[count] = row[1];
        PlayStoreLink[count] = row[2];
        RattingNum[count] = row[3];
        GameName[count] = row[4];
        ++count;
    }
    return true;
}

// The shipped catalogue names its pictures relative to its own folder; any other source
// gives full addresses, which the HTTP rules then judge.
std::string MoreGameData::PictureAddress(const std::string& text) const {
    // For the shipped catalogue, a relative name such as icons/a.png is joined to that catalogue's
    // folder. An empty, absolute or ".."-containing name gives an empty result instead of a path
    // outside it.
    if (catalogueSource != "bundled" || text.find("://") != std::string::npos) return text;
    std::filesystem::path rel(text);
    if (rel.empty() || rel.is_absolute() || text.find("..") != std::string::npos) return {};
    auto dir = std::filesystem::absolute(vk::World::Current().assetsDir() / bundledCatalogue).parent_path();
    return "file://" + (dir / rel).string();
}

// Fills one slot, and does so on failure too, with the blank picture; otherwise a panel waiting on
// that slot would wait forever.
vk::Routine MoreGameData::DownloadPicture(int index, bool icon) {
    // Locals live at the top: the routine's frame keeps them across the wait.
    const std::string address = icon ? GameIcon[std::size_t(index)] : GameScreenshot[std::size_t(index)];
    vk::Texture picture = Placeholder();  // what a failed download leaves in the slot
    std::string bytes, why;
    std::shared_ptr<const vk::HttpTransfer> t;
    vk::HttpLimits limits = pictureLimits;
    limits.allowFile = catalogueSource == "bundled";
    // The saved picture comes first only when the catalogue itself was the saved one. With a
    // network catalogue it is the fallback after a failed fetch, and the shipped catalogue does
    // not use it.
    bool have = catalogueSource == "cache" && vk::DataFiles::Read(CacheName(address), pictureLimits.maxBytes, bytes);
    bool downloaded = false;
    if (!have) {
        const std::string resolved = PictureAddress(address);
        t = vk::Http::Get(resolved.empty() ? address : resolved, limits);
        co_await vk::Until([raw = t.get()] { return raw->done(); });
        if (t->ok()) {
            bytes = t->body();
            have = downloaded = true;
        } else if (catalogueSource == "network") {
            have = vk::DataFiles::Read(CacheName(address), pictureLimits.maxBytes, bytes);
        }
    }
    if (have) {
        vk::Texture decoded = vk::DecodeImage(bytes, address, why, imageLimits);
        if (decoded) {
            picture = decoded;
            // Written only after decoding succeeds, so bytes that are not a usable image never
            // enter the picture cache.
            if (downloaded && catalogueSource == "network") vk::DataFiles::Write(CacheName(address), bytes);
        } else {
            vk::Log::Info(why + "; a blank picture stands in");
        }
    }
    (icon ? Icons : ScreenShots_Saved)[std::size_t(index)] = picture;
}

// ---- the featured game ----------------------------------------------------------------------

bool MoreGameData::IsReady() const {
    // Before any draw gameIndex is 0, so this asks about the first game. The range check covers
    // the time when Icons is still empty.
    return gameIndex >= 0 && gameIndex < int(Icons.size()) && bool(Icons[std::size_t(gameIndex)]);
}

void MoreGameData::SetGameIndex() {
    gameIndex = 0;
    gameRandomCount = 0;
    if (ElementLength <= 0) return;
    const std::u16string own = Utf16(vk::Application::productName());
    // Names are compared position by position, and 11 equal units count as this game: "Bus Driver
    // 3D" against "Bus Driver 2D" has 12, so it is redrawn. A product name under 11 units never
    // causes a redraw. The cap of 30 redraws ends the loop when the catalogue offers nothing else.
    for (;;) {
        gameIndex = vk::Random::RangeApart(0, ElementLength);
        const std::u16string drawn = Utf16(GameName[std::size_t(gameIndex)]);
        int same = 0;
        for (std::size_t p = 0; p < own.size() && p < drawn.size(); ++p) same += own[p] == drawn[p] ? 1 : 0;
        if (same >= 11 && gameRandomCount < 30) {
            ++gameRandomCount;
            continue;
        }
        return;
    }
}

float MoreGameData::ParseRating(const std::string& text) {
    // Surrounding white space is allowed; anything else that is not a plain decimal number is 0.
    std::size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return 0.f;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (*first == '+') ++first;
    float v = 0.f;
    auto [end, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
    // The whole text must be consumed: "4,5" stops at the comma and gives 0. The finite test is
    // needed because from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != last || !std::isfinite(v)) return 0.f;
    return std::clamp(v, 0.f, 5.f);
}

Ostrel::MoreGames_Loading::Data MoreGameData::LoadingData() const {
    Ostrel::MoreGames_Loading::Data d;
    // With no catalogue ElementLength is 0, so even the default index is refused and the caller
    // gets an empty record.
    if (gameIndex < 0 || gameIndex >= ElementLength) return d;
    std::size_t i = std::size_t(gameIndex);
    d.account = AccountTitle;
    d.title = GameName[i];
    d.icon = WholeSprite(Icons[i]);
    d.splash = WholeSprite(ScreenShots_Saved[i]);
    d.downnloadLink = PlayStoreLink[i];
    // Stars out of five become a fill fraction: 3.5 gives 0.7.
    d.rateValue = ParseRating(RattingNum[i]) * 2.f / 10.f;
    return d;
}

// ---- self-promotion overlays ----------------------------------------------------------------

void MoreGameData::ShowMoreGamesInterstitial() {
    // The flag records the request even if nothing can be spawned below, so further calls do
    // nothing until the hide method clears it.
    if (IsIntertitial) return;
    IsIntertitial = true;
    vk::Entity* canvas = AdsManager::Instance ? AdsManager::Instance->GetCanvas() : nullptr;
    if (!canvas || tempInterstitial) return;
    // The choice depends on whether the canvas entity itself carries the AdsManager component: the
    // top template if so, the bottom one if not.
    vk::Entity* templ = canvas->GetComponent<AdsManager>() ? InterstitialTop.get() : InterstitialBottom.get();
    if (!templ) return;
    tempInterstitial = vk::Spawn(templ, canvas->transform(), false);
    tempInterstitial->SetActive(true);
}

void MoreGameData::HideMoreGamesInterstitial() {
    // Cleared before the early return, so a request that spawned nothing can still be withdrawn
    // and made again.
    IsIntertitial = false;
    if (!tempInterstitial) return;
    tempInterstitial->SetActive(false);
    vk::World::Current().Destroy(tempInterstitial.get());
    tempInterstitial = nullptr;
}

void MoreGameData::ShowMoreGamesBanner() {
    if (IsBanner) return;
    IsBanner = true;
    vk::Entity* canvas = AdsManager::Instance ? AdsManager::Instance->GetCanvas() : nullptr;
    // A banner is not laid while the interstitial overlay exists, though IsBanner stays set; it
    // takes a hide and a new show to bring it up later.
    if (!canvas || tempBanner || tempInterstitial) return;
    vk::Entity* templ = canvas->GetComponent<AdsManager>() ? BannerTop.get() : BannerBottom.get();
    if (!templ) return;
    tempBanner = vk::Spawn(templ, canvas->transform(), false);
    tempBanner->SetActive(true);
}

void MoreGameData::HideMoreGamesBanner() {
    IsBanner = false;
    if (!tempBanner) return;
    tempBanner->SetActive(false);
    vk::World::Current().Destroy(tempBanner.get());
    tempBanner = nullptr;
}

void MoreGameData::OpenUrl(const std::string& url) { OpenStoreAddress(url); }

void MoreGameData::OpenStoreAddress(const std::string& url) {
    // The prefix must stand at position 0 in lower case. Links come from catalogue text, so the
    // log line is cut to 200 characters.
    if (url.rfind("https://", 0) != 0) {
        vk::Log::Info("NET: not opening \"" + url.substr(0, 200) + "\": only https store addresses open");
        return;
    }
    vk::Application::OpenURL(url);
}
