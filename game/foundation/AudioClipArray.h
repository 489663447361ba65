#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <vector>

// A list of clips with an identity of its own: every copy of a record shares the one list, so a
// limit put on "this list" holds for all racers and obstacles that use it. In data it is an array of
// clip paths; an entry that does not load stays an empty slot.
class AudioClipArray {
public:
    AudioClipArray() = default;
    explicit AudioClipArray(std::vector<engine::AudioClipPtr> clips)
        : clips_(std::make_shared<const std::vector<engine::AudioClipPtr>>(std::move(clips))) {}

    // False for a list that was never set (missing from the data).
    bool exists() const { return clips_ != nullptr; }
    size_t size() const { return clips_ ? clips_->size() : 0; }
    bool empty() const { return size() == 0; }
    // The clip in a slot; none for an empty slot or an index outside the list.
    engine::AudioClipPtr at(size_t i) const { return i < size() ? (*clips_)[i] : nullptr; }
    // What identifies the list; shared by copies, none for a list never set.
    const void* identity() const { return clips_.get(); }

private:
    std::shared_ptr<const std::vector<engine::AudioClipPtr>> clips_;
};

template <> struct engine::FieldTraits<AudioClipArray> {
    static void Load(AudioClipArray& v, const Json& j, LoadContext& ctx) {
        std::vector<AudioClipPtr> clips;
        FieldTraits<std::vector<AudioClipPtr>>::Load(clips, j, ctx);
        v = AudioClipArray(std::move(clips));
    }
    static void Remap(AudioClipArray&, const RemapTable&) {}
};
