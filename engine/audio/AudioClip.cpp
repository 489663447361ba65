/*
 * Finds, decodes and caches sounds as 16-bit clips. Load normalizes the path, asks the cache, then
 * searches the content folder and passes the file to Decode. Clips made by Create join the same
 * cache through Register, and since the cache is asked first, a registered clip wins over a file
 * of that path. A failed load is logged and not cached, so a later call tries again.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioAssetPath.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sndfile.h>
#include <unordered_map>

namespace engine {

namespace {

std::unordered_map<std::string, AudioClipPtr>& Cache() {
    static std::unordered_map<std::string, AudioClipPtr> cache;
    return cache;
}

// Drops the folders and the last extension: "Sounds/coin_1.ogg" gives "coin_1".
std::string BaseName(std::string_view path) {
    std::string name = std::filesystem::path(std::string(path)).stem().string();
    return name.empty() ? std::string(path) : name;
}

// The file behind a content path: the path itself when it names a file, else the first of the
// extensions the game ships.
std::string FindFile(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path base = fs::path(Paths::ContentDir()) / path;
    // With an error code, a file system failure reads as "not a file" instead of throwing.
    std::error_code ec;
    if (base.has_extension() && fs::is_regular_file(base, ec)) return base.string();
    for (const char* ext : {".ogg", ".wav", ".flac"}) {
        fs::path candidate = base;
        // The extension is appended, not swapped in, so "Sounds/v1.2" tries "Sounds/v1.2.ogg".
        candidate += ext;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

} // namespace

AudioClipPtr AudioClip::Load(std::string_view rawPath) {
    std::optional<std::string> path = NormalizeAudioAssetPath(rawPath);
    if (!path) {
        Log::Error("audio clip path \"" + std::string(rawPath) + "\" is refused");
        return nullptr;
    }
    auto& cache = Cache();
    if (auto it = cache.find(*path); it != cache.end()) return it->second;
    std::string file = FindFile(*path);
    // A bare name is a clip of the game's sound folder, and the same clip as by its path.
    if (file.empty() && path->find('/') == std::string::npos) {
        // The nested Load gets a path with a slash, so it cannot come back here. The cache is
        // asked as well because a registered clip may have no file. Storing the result under the
        // bare name too makes both names give the same pointer.
        std::string inFolder = "Sounds/" + *path;
        if (cache.count(inFolder) || !FindFile(inFolder).empty()) {
            AudioClipPtr clip = Load(inFolder);
            if (clip) cache[*path] = clip;
            return clip;
        }
    }
    if (file.empty()) {
        Log::Error("audio clip \"" + *path + "\": no sound file in the content folder");
        return nullptr;
    }
    AudioClipPtr clip = Decode(file, BaseName(*path));
    if (clip) cache[*path] = clip;
    return clip;
}

AudioClipPtr AudioClip::Decode(const std::string& filePath, std::string name) {
    // libsndfile expects the format field to be zero when a file is opened for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(filePath.c_str(), SFM_READ, &info);
    if (!file) {
        // There is no handle after a failed open, and null asks libsndfile for the error of that
        // last attempt.
        Log::Error("audio clip \"" + filePath + "\": " + sf_strerror(nullptr));
        return nullptr;
    }
    // Closes the file on each return below.
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{file};
    if (info.channels < 1 || info.channels > 2) {
        Log::Error("audio clip \"" + filePath + "\": " + std::to_string(info.channels) +
                   " channels (only mono and stereo play)");
        return nullptr;
    }
    if (info.samplerate < 4000 || info.samplerate > 192000) {
        Log::Error("audio clip \"" + filePath + "\": sample rate " + std::to_string(info.samplerate) + " refused");
        return nullptr;
    }
    // The sign is tested first, as a negative count would turn huge when cast to unsigned. The
    // limit counts values, not seconds: 57,600,000 is ten minutes of 48 kHz stereo but twenty of
    // mono.
    if (info.frames <= 0 ||
        static_cast<uint64_t>(info.frames) * static_cast<uint64_t>(info.channels) > kMaxSampleValues) {
        Log::Error("audio clip \"" + filePath + "\": empty or too long");
        return nullptr;
    }
    std::vector<int16_t> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t read = sf_readf_short(file, data.data(), info.frames);
    if (read <= 0) {
        Log::Error("audio clip \"" + filePath + "\": no samples could be read");
        return nullptr;
    }
    // Fewer frames may arrive than the header announced; trimming keeps the clip from ending in
    // false silence and its length() right.
    data.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    return AudioClipPtr(new AudioClip(std::move(name), info.channels, info.samplerate, std::move(data)));
}

AudioClipPtr AudioClip::Create(std::string name, const std::vector<float>& samples, int frequency) {
    std::vector<int16_t> data(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = samples[i];
        // Only NaN differs from itself. It would pass through clamp unchanged and has no
        // meaningful integer value, so it becomes silence.
        if (!(s == s)) s = 0.0f;
        s = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps both signs symmetric: 1 gives 32767, -1 gives -32767 and 0.5
        // rounds to 16384.
        data[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return AudioClipPtr(new AudioClip(std::move(name), 1, frequency > 0 ? frequency : 22050, std::move(data)));
}

void AudioClip::Register(std::string_view rawPath, AudioClipPtr clip) {
    std::optional<std::string> path = NormalizeAudioAssetPath(rawPath);
    if (!path) {
        Log::Error("audio clip path \"" + std::string(rawPath) + "\" is refused");
        return;
    }
    // Replaces a clip already cached under this path; sources that hold the old one keep it.
    Cache()[*path] = std::move(clip);
}

void AudioClip::UnloadAll() { Cache().clear(); }

void FieldTraits<AudioClipPtr>::Load(AudioClipPtr& v, const Json& j, LoadContext& ctx) {
    // Cleared first, so bad data leaves no clip instead of the previous one.
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) {
        detail::LoadError(ctx, "clip path", j);
        return;
    }
    std::string path = j.get<std::string>();
    if (path.empty()) return;
    v = AudioClip::Load(path);
    if (!v) ctx.Error("no audio clip \"" + path + "\"");
}

} // namespace engine
