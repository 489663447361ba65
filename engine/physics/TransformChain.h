#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <vector>

namespace engine {

class Transform;

// The local placement of every link from a transform up to (not including) a stop transform. The
// physics layer keeps one per collider so that the check before each step costs a few compares
// instead of recomputing world poses, and so that reparenting anywhere along the way is noticed.
class TransformChain {
public:
    enum class Change { None, Moved, Reparented };

    // Records the links from `from` up to `stop` (none: up to the root).
    void Capture(const Transform* from, const Transform* stop);
    // Compares with the recorded links; exact, since nothing but game code writes local values.
    Change Compare(const Transform* from, const Transform* stop) const;
    void Clear() { links_.clear(); }

private:
    struct Link {
        const Transform* transform;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    std::vector<Link> links_;
};

} // namespace engine
