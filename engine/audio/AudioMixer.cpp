/*
 * Loads mixers from JSON as trees of volume groups and lets game code change volumes through
 * exposed parameters. A mixer owns its groups, starting with "Master", and each further group
 * hangs under one that already exists. A group handle shares ownership of the mixer, so holding
 * one group keeps the whole tree alive. Gains are worked out when asked for, so a changed parent
 * volume shows in its children's next Gain. Mixers are cached by path and can change, so a volume
 * set by one user of a path is seen by the others.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioAssetPath.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

namespace {
std::unordered_map<std::string, std::shared_ptr<AudioMixer>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<AudioMixer>> cache;
    return cache;
}
} // namespace

float AudioMixerGroup::DbToGain(float db) {
    // Written as a negated test so that NaN also ends up silent.
    if (!(db > kSilentDb)) return 0.0f;
    // Every 20 dB is a factor of ten, so -20 gives 0.1. The upper limit applies here and not to
    // the stored volume, so GetFloat can return more than kMaxDb.
    return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

// Multiplies the gains up to the root: 0.5 under a Master of 0.5 gives 0.25, and one silent
// ancestor mutes everything below it.
float AudioMixerGroup::Gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DbToGain(g->volumeDb_);
    return gain;
}

AudioMixer::AudioMixer(PrivateTag, std::string name) : name_(std::move(name)) {
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", this, nullptr)));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    // Handle calls shared_from_this, which needs the mixer to be owned by a shared_ptr from the
    // start.
    return std::make_shared<AudioMixer>(PrivateTag{}, std::move(name));
}

AudioMixerGroupPtr AudioMixer::Handle(AudioMixerGroup* group) {
    if (!group) return nullptr;
    // This handle points at the group but counts references on the mixer, so the group cannot
    // outlive its owner.
    return AudioMixerGroupPtr(shared_from_this(), group);
}

// Names are unique across the whole mixer, not per parent, because FindGroup searches one flat
// list. An empty parent means Master; a repeated name or an unknown parent gives null.
AudioMixerGroupPtr AudioMixer::AddGroup(std::string name, std::string_view parent) {
    if (name.empty() || FindGroup(name)) return nullptr;
    AudioMixerGroupPtr p = FindGroup(parent.empty() ? std::string_view("Master") : parent);
    if (!p) return nullptr;
    // Groups are allocated one by one, so their addresses hold when the vector grows. Parent links
    // and exposed parameters are raw pointers that rely on this.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), this, p.get())));
    return Handle(groups_.back().get());
}

AudioMixerGroupPtr AudioMixer::FindGroup(std::string_view name) {
    for (const auto& g : groups_)
        if (g->name() == name) return Handle(g.get());
    return nullptr;
}

bool AudioMixer::ExposeParameter(std::string name, std::string_view group) {
    AudioMixerGroupPtr g = FindGroup(group);
    if (!g || name.empty()) return false;
    // The volume at this moment becomes the value ClearFloat returns to, so set the group's volume
    // before exposing it. Exposing a name again replaces its group and its initial value.
    exposed_[std::move(name)] = Exposed{g.get(), g->volumeDb_};
    return true;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = exposed_.find(std::string(name));
    if (it == exposed_.end()) {
        Log::Error("mixer \"" + name_ + "\" has no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    // Infinities are refused along with NaN, so silence has to be asked for with a finite value at
    // or below kSilentDb.
    if (!std::isfinite(value)) {
        Log::Error("mixer \"" + name_ + "\": parameter \"" + std::string(name) +
                   "\" refuses a value that is not a number");
        return false;
    }
    it->second.group->volumeDb_ = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto it = exposed_.find(std::string(name));
    if (it == exposed_.end()) return false;
    value = it->second.group->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto it = exposed_.find(std::string(name));
    if (it == exposed_.end()) return false;
    // Goes back to the volume recorded when the parameter was exposed, not to 0 dB.
    it->second.group->volumeDb_ = it->second.initial;
    return true;
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(const std::string& file, std::string name) {
    std::ifstream in(file);
    if (!in) return nullptr;
    // With exceptions turned off, a syntax error gives a discarded value, which is tested next.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error(file + ": not a JSON object");
        return nullptr;
    }
    auto mixer = Create(std::move(name));
    if (auto groups = j.find("groups"); groups != j.end()) {
        if (!groups->is_array()) {
            Log::Error(file + ": groups: expected an array");
        } else {
            // Groups are made in file order, so a parent has to be listed before its children.
            for (size_t i = 0; i < groups->size(); ++i) {
                const Json& g = (*groups)[i];
                std::string where = file + ": groups[" + std::to_string(i) + "]";
                if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
                    Log::Error(where + ": expected {\"name\": text}");
                    continue;
                }
                std::string gname = g["name"].get<std::string>();
                std::string parent = "Master";
                if (auto p = g.find("parent"); p != g.end()) {
                    if (!p->is_string()) {
                        Log::Error(where + ": parent: expected a group name");
                        continue;
                    }
                    parent = p->get<std::string>();
                }
                // Master exists already, so an entry for it only sets its volume, and a "parent"
                // given there has no effect.
                AudioMixerGroupPtr made = gname == "Master" ? mixer->master() : mixer->AddGroup(gname, parent);
                if (!made) {
                    Log::Error(where + ": group \"" + gname + "\" repeated or under unknown parent \"" + parent + "\"");
                    continue;
                }
                if (auto v = g.find("volume"); v != g.end()) {
                    if (v->is_number() && std::isfinite(v->get<double>()))
                        made->volumeDb_ = v->get<float>();
                    else
                        Log::Error(where + ": volume: expected a number of dB");
                }
            }
        }
    }
    // Must follow the groups: a group loaded at -6 dB is then exposed with -6 as its initial
    // value.
    if (auto exposed = j.find("exposed"); exposed != j.end()) {
        if (!exposed->is_object()) {
            Log::Error(file + ": exposed: expected an object of parameter names to group names");
        } else {
            for (const auto& [param, group] : exposed->items()) {
                if (!group.is_string() || !mixer->ExposeParameter(param, group.get<std::string>()))
                    Log::Error(file + ": exposed: \"" + param + "\" names no group of this mixer");
            }
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view rawPath) {
    std::optional<std::string> path = NormalizeAudioAssetPath(rawPath);
    if (!path) {
        Log::Error("mixer path \"" + std::string(rawPath) + "\" is refused");
        return nullptr;
    }
    auto& cache = Cache();
    if (auto it = cache.find(*path); it != cache.end()) return it->second;
    std::string file = Paths::Join(Paths::ContentDir(), *path + ".json");
    std::string name = *path;
    // The name is the last part of the path: "Audio/Main" gives "Main".
    if (size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    auto mixer = Parse(file, name);
    // Nothing is cached on failure, so the next call reads the file again.
    if (!mixer) {
        Log::Error("mixer \"" + *path + "\": cannot read " + file);
        return nullptr;
    }
    cache[*path] = mixer;
    return mixer;
}

void AudioMixer::Register(std::string_view rawPath, std::shared_ptr<AudioMixer> mixer) {
    std::optional<std::string> path = NormalizeAudioAssetPath(rawPath);
    if (!path) {
        Log::Error("mixer path \"" + std::string(rawPath) + "\" is refused");
        return;
    }
    Cache()[*path] = std::move(mixer);
}

// Group handles still held keep their old mixer alive. A later Load builds a separate one, and
// volume changes no longer pass between the two.
void AudioMixer::UnloadAll() { Cache().clear(); }

void FieldTraits<AudioMixerGroupPtr>::Load(AudioMixerGroupPtr& v, const Json& j, LoadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) {
        detail::LoadError(ctx, "mixer group \"<mixer path>:<group>\"", j);
        return;
    }
    std::string text = j.get<std::string>();
    if (text.empty()) return;
    // Splits at the last colon, so "Audio/Main:Music" is group "Music" of mixer "Audio/Main". A
    // group whose name contains a colon cannot be reached this way.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) {
        ctx.Error("mixer group \"" + text + "\" needs the form \"<mixer path>:<group>\"");
        return;
    }
    auto mixer = AudioMixer::Load(std::string_view(text).substr(0, colon));
    if (!mixer) {
        ctx.Error("no mixer \"" + text.substr(0, colon) + "\"");
        return;
    }
    // The handle keeps the mixer alive after the local pointer goes.
    v = mixer->FindGroup(std::string_view(text).substr(colon + 1));
    if (!v) ctx.Error("mixer \"" + text.substr(0, colon) + "\" has no group \"" + text.substr(colon + 1) + "\"");
}

} // namespace engine
