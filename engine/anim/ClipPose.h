#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace engine {

class Transform;
struct CurveBinding;

// The values a clip gives at one time, ready to apply or to blend with another clip's.
class ClipPose {
public:
    struct Entry {
        Ref<Transform> target; // checked: applying a switch may run hooks that remove objects
        const CurveBinding* binding;
        float value;
    };
    std::vector<Entry> entries;

    // Moves every value shared with `to` the weight's share toward it; values only `to` has join.
    void BlendToward(const ClipPose& to, float weight);
    void Apply() const;
};

} // namespace engine
