// Audio clips: decoding WAV layouts and OGG, the cache, refusing bad files without a crash,
// scene fields naming clips, and the game's own clips in assets/audio.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace vk::test {
namespace {

using namespace std::string_literals;

// ---- a small WAV writer: the layouts the reader must understand ---------------------------

void Put16(std::string& s, std::uint16_t v) { s += char(v & 0xff); s += char(v >> 8); }
// Emits the low byte first, as RIFF stores integers: 22050 is 0x5622, so it goes out as 22 56 00
// 00.
void Put32(std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff); }

// Most tests fill this by position (format, channels, rate, bits, samples), so a new field belongs
// at the end, or every braced list below shifts its meaning.
struct WavLayout {
    int format = 1;  // 1 PCM, 3 float, 0xFFFE extensible
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::string samples;  // raw sample bytes
    bool withFmt = true;
    bool withData = true;
    // MakeWav pastes this in verbatim between "WAVE" and the format chunk, so it must carry its
    // own id, size and pad byte.
    std::string extraChunkBefore;  // e.g. a "LIST" chunk, odd-sized to test padding
};

// Builds everything after the RIFF size field first, so the size is known when the header is put
// in front. Nothing is checked against the samples, which lets tests describe contradictory files.
// With no extra chunk and a plain format, the byte offsets are fixed: format chunk size at 16,
// byte rate at 28, block align at 32, samples from 44. The bad-data test patches and cuts by these
// offsets.
std::string MakeWav(const WavLayout& w) {
    std::string body = "WAVE";
    body += w.extraChunkBefore;
    if (w.withFmt) {
        // Bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4. The division is integral, so one
        // channel of 4 bits gives 0.
        const int block = w.channels * w.bits / 8;
        const bool ext = w.format == 0xFFFE;
        body += "fmt ";
        // The 16 plain bytes grow to 40 with the extension: 2 for its length field and 22 for its
        // contents.
        Put32(body, ext ? 40 : 16);
        Put16(body, std::uint16_t(w.format));
        Put16(body, std::uint16_t(w.channels));
        Put32(body, std::uint32_t(w.rate));
        Put32(body, std::uint32_t(w.rate * block));
        Put16(body, std::uint16_t(block));
        Put16(body, std::uint16_t(w.bits));
        // The 22 bytes are valid bits (2), channel mask (4) and a 16-byte sub-format id. The outer
        // format code says only "extensible", so the real sample format has to be read from the
        // first two bytes of that id.
        if (ext) {
            Put16(body, 22);
            Put16(body, std::uint16_t(w.bits));
            Put32(body, 0);
            Put16(body, 1);  // sub-format: PCM
            // The explicit length is needed because the literal starts with a zero byte, where a
            // plain C string would end.
            body += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
        }
    }
    // The size field always matches the samples given, and no pad byte follows them; the layouts
    // used here all have an even byte count.
    if (w.withData) {
        body += "data";
        Put32(body, std::uint32_t(w.samples.size()));
        body += w.samples;
    }
    std::string file = "RIFF";
    Put32(file, std::uint32_t(body.size()));
    return file + body;
}

// The cast keeps the two's-complement bits, so -16384 becomes 0xC000 and is written as 00 C0.
std::string Pcm16(const std::vector<std::int16_t>& v) {
    std::string s;
    for (auto x : v) Put16(s, std::uint16_t(x));
    return s;
}

std::shared_ptr<AudioClip> DecodeString(const std::string& bytes, std::string* why = nullptr) {
    return AudioClip::Decode("test", bytes.data(), bytes.size(), why);
}

// The same four values are encoded once per layout, and each decoded clip is compared with the
// 16-bit originals, so a wrong sign, offset or byte order shows up at a known sample.
TEST(AudioClipDecode, EveryWavSampleLayoutBecomesTheSame16BitSamples) {
    // Each layout encodes full positive, zero, half negative and full negative.
    const std::vector<std::int16_t> want = {32767, 0, -16384, -32768};
    // 8-bit WAV is unsigned with silence at 128. Centred and scaled by 256, 64 gives -16384 and 0
    // gives -32768 exactly, but 255 gives only 32512. That is 255 short of 32767, hence the
    // tolerance of 256 in the table.
    std::string u8 = {char(255), char(128), char(64), char(0)};
    std::string s24, s32, f32;
    for (std::int16_t v : want) {
        // The 16-bit value fills the top bytes and the low ones are zero, so narrowing back to 16
        // bits loses nothing and the tolerance can be 0.
        s24 += char(0); Put16(s24, std::uint16_t(v));
        Put16(s32, 0); Put16(s32, std::uint16_t(v));
        // Dividing by 32768 maps -32768 to exactly -1. A tolerance of 1 also accepts a decoder
        // that scales back by 32767.
        float f = v / 32768.f;
        char b[4];
        // Copies the float in host byte order, which matches the file's little-endian order only
        // on a little-endian machine.
        std::memcpy(b, &f, 4);
        f32.append(b, 4);
    }
    const struct { const char* name; WavLayout layout; int tolerance; } cases[] = {
        {"16-bit PCM", {1, 1, 22050, 16, Pcm16(want)}, 0},
        {"8-bit unsigned PCM", {1, 1, 22050, 8, u8}, 256},
        {"24-bit PCM", {1, 1, 22050, 24, s24}, 0},
        {"32-bit PCM", {1, 1, 22050, 32, s32}, 0},
        {"32-bit float", {3, 1, 22050, 32, f32}, 1},
        {"extensible 16-bit", {0xFFFE, 1, 22050, 16, Pcm16(want)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto clip = DecodeString(MakeWav(c.layout), &why);
        // Stops here on failure, since the checks below dereference the clip.
        ASSERT_TRUE(clip) << why;
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        ASSERT_EQ(clip->samples(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(clip->data()[i], want[i], c.tolerance) << "sample " << i;
    }
}

TEST(AudioClipDecode, StereoLengthCountsFramesAndOddChunksArePadded) {
    // 8000 * 2 * 3 / 4 is 12000 values, or 6000 stereo frames, which last 0.75 s at 8000 Hz.
    WavLayout w{1, 2, 8000, 16, Pcm16(std::vector<std::int16_t>(8000 * 2 * 3 / 4, 7))};  // 0.75 s stereo
    // Id, size 3, three bytes and one pad byte make 12. A reader that skips just the stated 3
    // bytes looks for the format chunk one byte early. The literal is split before "abc" because
    // those letters are hex digits and would join the \x00 escape.
    w.extraChunkBefore = std::string("LIST\x03\x00\x00\x00" "abc" "\x00", 12);     // odd size + pad byte
    std::string why;
    auto clip = DecodeString(MakeWav(w), &why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 6000);
    EXPECT_FLOAT_EQ(clip->length(), 0.75f);
}

TEST(AudioClipDecode, OggVorbis) {
    // Found beside this source file through __FILE__, so the source tree must be present when the
    // test runs.
    const auto file = std::filesystem::path(__FILE__).parent_path() / "data" / "tone.ogg";
    std::string why;
    auto clip = AudioClip::LoadFile(file, &why);
    ASSERT_TRUE(clip) << why;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
    // A half-scale sine peaks near 16384, so the limit of 8000 leaves ample room for lossy coding.
    // Widening to int before abs keeps -32768 representable.
    int peak = 0;
    for (auto s : clip->data()) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << "a half-scale sine, not silence";
}

// Each case damages one aspect of a file that is otherwise well formed, or is no sound at all.
// Decode must return null and also fill in a reason.
TEST(AudioClipDecode, BadDataIsRefusedWithAReason) {
    WavLayout good{1, 1, 22050, 16, Pcm16({1, 2, 3, 4})};
    // Thirty bytes end halfway through the byte-rate field, which starts at offset 28.
    std::string truncatedFmt = MakeWav(good).substr(0, 30);
    WavLayout noData = good; noData.withData = false;
    WavLayout noFmt = good; noFmt.withFmt = false;
    // Three samples make one whole three-channel frame, so the data size agrees with the header
    // and the channel count is what remains to refuse.
    WavLayout threeCh = good; threeCh.channels = 3; threeCh.samples = Pcm16({1, 2, 3});
    WavLayout adpcm = good; adpcm.format = 2; adpcm.bits = 4;
    WavLayout badRate = good; badRate.rate = 5;
    std::string badBlock = MakeWav(good);
    badBlock[32] = 7;  // block align no longer channels × bytes
    std::string hugeChunk = MakeWav(good);
    // Bytes 16 to 19 hold the format chunk's size, which becomes 0x7fffffff, far more than the
    // file holds.
    hugeChunk[16] = char(0xff); hugeChunk[17] = char(0xff); hugeChunk[18] = char(0xff); hugeChunk[19] = char(0x7f);
    const struct { const char* name; std::string bytes; } cases[] = {
        {"empty", ""},
        {"text", "this is not a sound"},
        {"RIFF header only", "RIFF\x04\x00\x00\x00WAVE"s},
        {"truncated format chunk", truncatedFmt},
        {"no data chunk", MakeWav(noData)},
        {"no format chunk", MakeWav(noFmt)},
        {"three channels", MakeWav(threeCh)},
        {"compressed", MakeWav(adpcm)},
        {"absurd sample rate", MakeWav(badRate)},
        {"inconsistent block size", badBlock},
        {"chunk size past the end", hugeChunk},
        {"OGG signature and garbage", std::string("OggS") + std::string(200, '\x5a')},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(DecodeString(c.bytes, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

// ---- loading by asset path ----------------------------------------------------------------

class AudioClipTest : public WorldTest {
protected:
    // Load keeps clips between calls, so the cache is emptied to stop one test's files being
    // handed to the next test under the same path.
    ~AudioClipTest() override { AudioClip::ClearCache(); }
    // Has to run before Load, which resolves its paths against the world's assets folder.
    void UseTempAssets() { world.SetAssetsDir(TempAssets()); }
    void WriteBinary(const std::string& rel, const std::string& bytes) { WriteAsset(rel, bytes); }
};

TEST_F(AudioClipTest, LoadsRelativeToTheAssetsFolderAndCaches) {
    UseTempAssets();
    WriteBinary("audio/beep.wav", MakeWav({1, 1, 22050, 16, Pcm16(std::vector<std::int16_t>(11025, 100))}));
    auto a = AudioClip::Load("audio/beep.wav");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "beep");
    EXPECT_EQ(a->path(), "audio/beep.wav");
    EXPECT_FLOAT_EQ(a->length(), 0.5f);
    // Comparing shared pointers tests identity, so an equal but separately decoded clip would
    // fail. The next line asks the same of a path spelled differently.
    EXPECT_EQ(AudioClip::Load("audio/beep.wav"), a) << "one clip per file";
    EXPECT_EQ(AudioClip::Load("audio/./beep.wav"), a);
}

// Covers files that are absent or damaged and paths that may not be used. The text looked for in
// each reason shows which check refused it.
TEST_F(AudioClipTest, MissingBadAndEscapingPathsAreReportedNotCrashed) {
    UseTempAssets();
    WriteBinary("audio/broken.wav", "RIFF\x10\x00\x00\x00WAVEfmt "s);
    // This clip is valid and lies in the assets folder, so the absolute path to it is refused for
    // its form, not because the file is missing or bad.
    WriteBinary("outside.wav", MakeWav({1, 1, 22050, 16, Pcm16({1, 2})}));
    const struct { std::string path; std::string mention; } cases[] = {
        {"audio/none.wav", "no such file"},
        {"audio/broken.wav", "broken.wav"},
        {"audio", "no such file"},                // a folder
        {"../outside.wav", "inside"},
        {(TempAssets() / "outside.wav").string(), "inside"},  // absolute
        {"", "inside"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(AudioClip::Load(c.path, &why)) << c.path;
        EXPECT_NE(why.find(c.mention), std::string::npos) << c.path << ": " << why;
    }
    // Cleared so that the line found below can only come from the call without `why`.
    log.Clear();
    EXPECT_FALSE(AudioClip::Load("audio/none.wav"));
    EXPECT_TRUE(log.Contains("AUDIO: cannot load clip \"audio/none.wav\"")) << "without `why` the log gets it";
}

// Only Radio and Wrong should produce reports: a null clip is a legitimate "no sound", while a
// missing file and a number are mistakes. The reports are expected in scene order.
TEST_F(AudioClipTest, SceneFieldsNameClipsByPathAndReportOnesThatDoNotLoad) {
    UseTempAssets();
    WriteBinary("audio/shot.wav", MakeWav({1, 1, 22050, 16, Pcm16(std::vector<std::int16_t>(2205, 100))}));
    auto file = WriteAsset("scenes/Sound.json", R"({"objects": [
        {"name": "Gun", "components": [{"type": "AudioSource", "clip": "audio/shot.wav", "volume": 0.25, "playWhenActive": false}]},
        {"name": "Radio", "components": [{"type": "AudioSource", "clip": "audio/missing.wav"}]},
        {"name": "Quiet", "components": [{"type": "AudioSource", "clip": null}]},
        {"name": "Wrong", "components": [{"type": "AudioSource", "clip": 12}]}
    ]})");
    std::vector<std::string> reports;
    world.LoadSceneFile(file, LoadMode::Single, &reports);
    auto* gun = At("Gun")->GetComponent<AudioSource>();
    ASSERT_TRUE(gun && gun->clip);
    EXPECT_EQ(gun->clip->path(), "audio/shot.wav");
    EXPECT_FLOAT_EQ(gun->volume, 0.25f);
    EXPECT_FALSE(At("Radio")->GetComponent<AudioSource>()->clip);
    EXPECT_FALSE(At("Quiet")->GetComponent<AudioSource>()->clip);
    // Must be fatal, because the lines below index both reports.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("audio/missing.wav"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("Radio"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("Wrong"), std::string::npos) << reports[1];
}

// ---- the game's own clips -----------------------------------------------------------------

TEST_F(AudioClipTest, EveryShippedClipLoadsAsShortMono22kHz) {
    // One clip per sound type of the sound controller, and the kit's and scenes' effects.
    const std::set<std::string> expected = {
        "main_menu_music", "gameplay_music", "aircraft_siren", "click", "rocket_fire", "cover", "next",
        "random_fire", "slide", "jump", "warning", "level_complete", "level_fail", "start_fire_officer",
        "weapon_shot", "reload", "empty_click", "explosion", "bullet_impact", "hurt_grunt", "footstep",
        "helicopter_rotor", "jet_flyby", "rope_slide"};
    // Every .wav in the folder is held to the limits below, listed or not; the list only adds that
    // none of its names may be missing.
    const auto dir = std::filesystem::path(VORNEK_ASSETS_DIR) / "audio";
    std::set<std::string> found;
    std::uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".wav") continue;
        const std::string stem = e.path().stem().string();
        found.insert(stem);
        bytes += e.file_size();
        std::string why;
        auto clip = AudioClip::Load("audio/" + e.path().filename().string(), &why);
        ASSERT_TRUE(clip) << stem << ": " << why;
        EXPECT_EQ(clip->channels(), 1) << stem;
        EXPECT_EQ(clip->frequency(), 22050) << stem;
        // The file name alone decides the limits: "music" in it means 8 to 12 s, anything else
        // more than 0.02 s and up to 4 s.
        const bool music = stem.find("music") != std::string::npos;
        EXPECT_GT(clip->length(), 0.02f) << stem;
        EXPECT_LE(clip->length(), music ? 12.f : 4.f) << stem;
        if (music) {
            EXPECT_GE(clip->length(), 8.f) << stem;
        }
        int peak = 0;
        for (auto s : clip->data()) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << stem << " is (nearly) silent";
        // A peak at full scale suggests flattened wave tops, and a sample of -32768 counts as
        // 32768, so it fails too.
        EXPECT_LT(peak, 32767) << stem << " clips";
    }
    for (const auto& name : expected) EXPECT_TRUE(found.count(name)) << "missing assets/audio/" << name << ".wav";
    // 3u << 20 is 3 MiB (3145728 bytes), summed over the .wav files only.
    EXPECT_LT(bytes, 3u << 20) << "keep the shipped audio small";
}

}  // namespace
}  // namespace vk::test
