#pragma once
// AudioClip: decoded sound data (16-bit PCM) from a WAV or OGG file under assets/, or made
// in code. Scene files name clips by asset path ("clip": "audio/shot.wav"); AudioSource plays
// them. Loaded clips are cached by file, so every source naming a file shares one clip.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Reflection.h"

namespace vk {

class AudioClip {
public:
    /// Loads (or returns the cached) clip at `assetPath`, relative to the running world's
    /// assets folder ("audio/shot.wav"). WAV (PCM 8/16/24/32-bit, float) and OGG Vorbis,
    /// mono or stereo. nullptr when the file is missing or unreadable: the reason goes to
    /// `why` when given, else to the log as one "AUDIO: ..." line. Paths that are absolute
    /// or climb out with ".." are refused.
    static std::shared_ptr<AudioClip> Load(const std::string& assetPath, std::string* why = nullptr);
    /// Decodes a file anywhere on disk (tools, tests). Not cached.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string* why = nullptr);
    /// Decodes a WAV or OGG image held in memory (the format is told by its first bytes).
    static std::shared_ptr<AudioClip> Decode(const std::string& name, const void* bytes, std::size_t size, std::string* why = nullptr);
    /// A clip made in code from interleaved 16-bit samples (`channels` 1 or 2, `frequency` in Hz).
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<std::int16_t> interleaved, int channels, int frequency);
    /// A silent mono clip of `seconds` length (tests, placeholders).
    static std::shared_ptr<AudioClip> Silence(const std::string& name, float seconds, int frequency = 22050);
    /// Forgets the cached clips (sources keep the ones they hold).
    static void ClearCache();

    /// File stem ("shot"), or the name given to Create.
    const std::string& name() const { return name_; }
    /// The asset path it was loaded by ("audio/shot.wav"); empty for clips made in code.
    const std::string& path() const { return path_; }
    /// Seconds of sound at pitch 1.
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
    /// Sample frames per second, Hz.
    int frequency() const { return frequency_; }
    /// 1 (mono) or 2 (stereo).
    int channels() const { return channels_; }
    /// Sample frames (samples per channel).
    int samples() const { return frames_; }
    /// Interleaved 16-bit samples, channels() per frame.
    const std::vector<std::int16_t>& data() const { return data_; }
    /// Unique for the run; never reused (the audio system keys its device buffers by it).
    std::uint64_t id() const { return id_; }

private:
    AudioClip() = default;
    std::string name_;
    std::string path_;
    int frequency_ = 0;
    int channels_ = 1;
    int frames_ = 0;
    std::vector<std::int16_t> data_;
    std::uint64_t id_ = 0;
};

/// Scene files set a clip field by asset path ("audio/shot.wav") or null; a file that does
/// not load is reported with its path and the field stays empty.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
    static const char* Name() { return "AudioClip"; }
    static bool Read(const Value& v, std::shared_ptr<AudioClip>& out, LoadContext& ctx) {
        out.reset();
        if (v.isNull()) return true;
        if (!v.isString()) {
            ctx.Report(ctx.where + ": expected an audio clip path such as \"audio/shot.wav\" or null, got " + v.describe());
            return false;
        }
        std::string why;
        out = AudioClip::Load(v.asString(), &why);
        if (!out) {
            ctx.Report(ctx.where + ": audio clip \"" + v.asString() + "\" did not load: " + why);
            return false;
        }
        return true;
    }
    static Value Write(const std::shared_ptr<AudioClip>& c) { return c && !c->path().empty() ? Value(c->path()) : Value(); }
    static void Remap(std::shared_ptr<AudioClip>&, const RefRemap&) {}
};

}  // namespace vk
