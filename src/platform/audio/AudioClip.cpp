// AudioClip loading: a small RIFF/WAVE reader of our own and OGG Vorbis through stb_vorbis.
// Every format ends as interleaved 16-bit samples, which is what the mixer is handed.
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

// The implementation lives in libstb.so; the header alone would compile a second copy.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>  // Required for: stb_vorbis_decode_memory() [OGG clips]

namespace vk {
namespace {

// Sound files larger than this are refused: the longest music loop is well under it, and a
// runaway size field must not become a huge allocation.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// Both ends are accepted. These limits bind decoded files only; Create asks just for a positive
// frequency.
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 192000;

// Counting starts at 1, so no created clip shares the 0 that id_ holds by default.
std::atomic<std::uint64_t> g_nextClipId{1};

// Keyed by the normalized full path. The map holds a shared reference, so a loaded clip outlives
// its last source until ClearCache.
std::unordered_map<std::string, std::shared_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

// Assembles little-endian bytes one at a time, so neither the host's byte order nor the pointer's
// alignment matters: 44 AC 00 00 (hex) gives 44100.
std::uint32_t ReadU32(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t ReadU16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Limits come before the cast because converting an out-of-range double to a 16-bit integer is
// undefined. The cast drops the fraction: 16383.5 becomes 16383.
std::int16_t ClampToShort(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return std::int16_t(v);
}

struct Decoded {
    std::vector<std::int16_t> samples;
    int channels = 0;
    int frequency = 0;
};

// Returns false so a caller can report and leave in one statement. The decoders' messages start
// with a verb because LoadFile puts the file's path in front.
bool Fail(std::string* why, std::string message) {
    if (why) *why = std::move(message);
    return false;
}

bool CheckShape(int channels, int frequency, std::string* why) {
    if (channels < 1 || channels > 2) return Fail(why, "has " + std::to_string(channels) + " channels; only mono and stereo are played");
    if (frequency < kMinFrequency || frequency > kMaxFrequency)
        return Fail(why, "has a sample rate of " + std::to_string(frequency) + " Hz, outside " + std::to_string(kMinFrequency) + ".." + std::to_string(kMaxFrequency));
    return true;
}

// RIFF/WAVE: a list of chunks; we need "fmt " (sample layout) and "data" (the samples).
// Chunks have even sizes on disk (an odd chunk is followed by one pad byte).
bool DecodeWav(const unsigned char* b, std::size_t n, Decoded& out, std::string* why) {
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(why, "is not a RIFF/WAVE file");
    // The -1 and the null data pointer mark chunks not yet met. Samples are converted only after
    // the loop, so the two chunks may come in either order.
    int format = -1, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t frequency = 0;
    const unsigned char* data = nullptr;
    std::size_t dataBytes = 0;
    std::size_t at = 12;
    // Requiring a full 8-byte chunk header keeps the size read inside the buffer and the
    // subtraction for avail from wrapping below zero.
    while (at + 8 <= n) {
        const unsigned char* id = b + at;
        std::size_t size = ReadU32(b + at + 4);
        std::size_t body = at + 8;
        std::size_t avail = n - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (size < 16 || size > avail) return Fail(why, "has a damaged format chunk");
            format = ReadU16(b + body);
            channels = ReadU16(b + body + 2);
            frequency = ReadU32(b + body + 4);
            blockAlign = ReadU16(b + body + 12);
            bits = ReadU16(b + body + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format code at the start of its sub-format GUID.
            if (format == 0xFFFE) {
                // The sub-format code sits 24 bytes into the chunk, past the 16 bytes checked
                // above, so the longer layout has to be confirmed before reading it.
                if (size < 40) return Fail(why, "has a damaged extensible format chunk");
                format = ReadU16(b + body + 24);
            }
        } else if (std::memcmp(id, "data", 4) == 0) {
            data = b + body;
            // Streaming writers leave the size at 0 or 0xFFFFFFFF: take what the file holds.
            dataBytes = (size == 0 || size > avail) ? avail : size;
        }
        // A chunk that claims more than the file holds is the last one that can be walked; moving
        // on by its size would leave the buffer.
        if (size > avail) break;
        // Skips the pad byte after an odd chunk: a 5-byte body at offset 20 puts the next header
        // at 26.
        at = body + size + (size & 1);
    }
    if (format < 0) return Fail(why, "has no format chunk");
    if (!data) return Fail(why, "has no data chunk");
    // Capped before the cast, since a huge unsigned rate could turn negative as an int. The cap is
    // still far above kMaxFrequency, so such a rate is refused.
    if (!CheckShape(channels, int(std::min<std::uint32_t>(frequency, 1u << 30)), why)) return false;
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && (bits == 32 || bits == 64);
    if (!pcm && !flt) return Fail(why, "uses sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits; only PCM and float are read");
    const int bytesPerSample = bits / 8;
    // With at least one channel and 8 bits guaranteed by now, equality also proves blockAlign is
    // not zero, which the division below relies on.
    if (blockAlign != bytesPerSample * channels) return Fail(why, "has an inconsistent block size");

    // Divides first so that only whole frames count: 1003 bytes of 16-bit stereo give 250 frames,
    // hence 500 samples, and the last 3 bytes are dropped.
    const std::size_t count = dataBytes / std::size_t(blockAlign) * std::size_t(channels);
    out.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* s = data + i * std::size_t(bytesPerSample);
        std::int16_t v = 0;
        // Shifts the midpoint to zero, then scales up: 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        if (pcm && bits == 8) v = std::int16_t((int(s[0]) - 128) << 8);  // 8-bit WAV is unsigned
        else if (pcm && bits == 16) v = std::int16_t(ReadU16(s));
        else if (pcm && bits == 24) v = std::int16_t(ReadU16(s + 1));   // keep the top 16 bits
        else if (pcm && bits == 32) v = std::int16_t(ReadU16(s + 2));
        else if (bits == 32) { float f; std::memcpy(&f, s, 4); v = ClampToShort(double(f) * 32767.0); }
        else { double d; std::memcpy(&d, s, 8); v = ClampToShort(d * 32767.0); }
        out.samples[i] = v;
    }
    out.channels = channels;
    out.frequency = int(frequency);
    return true;
}

bool DecodeOgg(const unsigned char* b, std::size_t n, Decoded& out, std::string* why) {
    // The decoder takes its length as an int. LoadFile's size limit is far lower, but Decode
    // accepts a buffer of any size.
    if (n > std::size_t(INT32_MAX)) return Fail(why, "is too large");
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_memory(b, int(n), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
        std::free(pcm);
        return Fail(why, "is not a readable OGG Vorbis stream");
    }
    // The result is kept rather than returned at once, so the decoder's buffer is freed on refusal
    // as well as success.
    bool ok = CheckShape(channels, rate, why);
    if (ok) {
        out.samples.assign(pcm, pcm + std::size_t(frames) * std::size_t(channels));
        out.channels = channels;
        out.frequency = rate;
    }
    std::free(pcm);  // stb_vorbis allocates the output with malloc
    return ok;
}

bool ReadWholeFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes, std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Fail(why, "no such file " + file.string());
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return Fail(why, "cannot read " + file.string() + ": " + ec.message());
    // Checked before the resize below, so an oversized file is turned away without its memory
    // being allocated.
    if (size > kMaxFileBytes) return Fail(why, file.string() + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    std::ifstream in(file, std::ios::binary);
    bytes.resize(std::size_t(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return Fail(why, "cannot read " + file.string());
    return true;
}

// The folder asset paths are relative to: the running world's, else the build's own assets.
std::filesystem::path AssetsRoot() {
    if (World* w = World::TryCurrent(); w && !w->assetsDir().empty()) return w->assetsDir();
    return VORNEK_ASSETS_DIR;
}

// Asset paths come from scene files: keep them inside the assets folder.
bool IsSafeAssetPath(const std::filesystem::path& p) {
    // Judged from the text alone, without touching the disk. A ".." component is refused even
    // where the path would end up inside, as in "audio/../shot.wav"; a name such as "a..b.wav"
    // passes.
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<std::int16_t> interleaved, int channels, int frequency) {
    // Decode and Silence end here too, so this holds for every clip. It must precede the modulo
    // and division by channels below.
    if (channels < 1 || channels > 2 || frequency <= 0) {
        Log::Error("AUDIO: AudioClip::Create(\"" + name + "\") needs 1 or 2 channels and a positive frequency");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = name;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // Cuts a trailing partial frame, so data_ holds exactly frames_ × channels_ samples: 5 stereo
    // samples become 4, making 2 frames.
    interleaved.resize(interleaved.size() - interleaved.size() % std::size_t(channels));
    clip->frames_ = int(interleaved.size() / std::size_t(channels));
    clip->data_ = std::move(interleaved);
    clip->id_ = g_nextClipId++;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(const std::string& name, float seconds, int frequency) {
    // Adding 0.5 rounds to the nearest frame: 0.1 s at 22050 Hz is 2205 frames. Zero or negative
    // seconds give an empty clip, not a failure.
    const std::size_t frames = seconds > 0 ? std::size_t(double(seconds) * frequency + 0.5) : 0;
    return Create(name, std::vector<std::int16_t>(frames, 0), 1, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, const void* bytes, std::size_t size, std::string* why) {
    const auto* b = static_cast<const unsigned char*>(bytes);
    Decoded d;
    bool ok;
    // The length test comes first so the comparison never reads past a buffer shorter than four
    // bytes.
    if (size >= 4 && std::memcmp(b, "RIFF", 4) == 0) ok = DecodeWav(b, size, d, why);
    else if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) ok = DecodeOgg(b, size, d, why);
    else ok = Fail(why, "is neither a WAV nor an OGG file");
    if (!ok) return nullptr;
    return Create(name, std::move(d.samples), d.channels, d.frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string* why) {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(file, bytes, why)) return nullptr;
    // Decoding reports into a separate string because its message lacks the file's name, whereas a
    // message from ReadWholeFile already has it and passes through unchanged.
    std::string reason;
    auto clip = Decode(file.stem().string(), bytes.data(), bytes.size(), &reason);
    if (!clip && why) *why = file.string() + " " + reason;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath, std::string* why) {
    std::string reason;
    std::shared_ptr<AudioClip> clip;
    const std::filesystem::path rel(assetPath);
    if (!IsSafeAssetPath(rel)) {
        reason = "asset paths are relative to the assets folder and stay inside it";
    } else {
        // Normalizing lets "audio/./shot.wav" and "audio/shot.wav" share one entry. The root is
        // part of the key, so worlds with different assets folders do not get each other's clips.
        const std::filesystem::path full = (AssetsRoot() / rel).lexically_normal();
        const std::string key = full.string();
        if (auto it = Cache().find(key); it != Cache().end()) return it->second;
        clip = LoadFile(full, &reason);
        if (clip) {
            // Set only here, so clips from LoadFile, Decode or Create keep an empty path and are
            // written to scene data as null. On a cache hit the first spelling stays.
            clip->path_ = assetPath;
            Cache().emplace(key, clip);  // failures are not cached: a fixed file loads next time
        }
    }
    if (!clip) {
        if (why) *why = reason;
        else Log::Error("AUDIO: cannot load clip \"" + assetPath + "\": " + reason);
    }
    return clip;
}

// Loading the same path afterwards decodes the file again into a new clip with a new id, even
// while a source still holds the old one.
void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace vk
