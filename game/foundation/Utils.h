#pragma once

#include "engine/core/Color.h"
#include "engine/core/Dictionary.h"
#include "engine/core/GameObject.h"
#include "game/foundation/IntEnc.h"

#include <string_view>

namespace engine {
class Text;
}

// The skin catalogue's types (game/profile), for the exclusion rule below.
enum class SkinPartType : int;
class SkinPartInfo;

// Small helpers used everywhere: packed colours, half-step rounding, tree searches, layers and flags.
class Utils {
public:
    // Channels in 0..1 packed as 0xRRGGBB (each channel x 255, truncated).
    static int createRGB(float r, float g, float b);
    static engine::Color ToColor(int HexVal);
    // The nearest multiple of 0.5; exact halves go to the one whose double is even.
    static float RoundToHalf(float v);
    // A descendant by exact name: direct children first, then each child's subtree in order.
    static engine::Transform* FindDeepChild(engine::Transform* aParent, std::string_view aName);
    static void MoveToLayer(engine::Transform* root, int layer);
    // The text's width in font pixels at its size and style (before any scaling of its object): the sum
    // of its characters' advances. A character the font lacks adds nothing and clears isFull.
    static float GetWidth(engine::Text* mesh, bool& isFull);

    static bool HasFlag(int flag, int mask) {
        return (static_cast<unsigned>(mask) & ~static_cast<unsigned>(flag)) == 0;
    }
    // The in-place form takes a pointer: an int& overload would be ambiguous beside the value form.
    static void AddFlag(int* flag, int mask) { *flag = AddFlag(*flag, mask); }
    static int AddFlag(int flag, int mask) {
        return static_cast<int>(static_cast<unsigned>(flag) | static_cast<unsigned>(mask));
    }
    static int RemoveFlags(int flag, int mask) {
        return static_cast<int>(static_cast<unsigned>(flag) & ~static_cast<unsigned>(mask));
    }

    // The skin-part exclusion rule over worn parts (one part id per slot). It reads the catalogue, so it is
    // defined with it in game/profile. Whether a worn part excludes skinInfo (what skinInfo excludes does
    // not count):
    static bool IsDissalowedSkinPart(const SkinPartInfo& skinInfo,
                                     const engine::Dictionary<SkinPartType, IntEnc>& skinParts);
    // Puts skinInfo on: takes off the worn parts that exclude it and the slots its mask names, then wears it.
    static void RemoveDissalowedSkinPart(const SkinPartInfo& skinInfo,
                                         engine::Dictionary<SkinPartType, IntEnc>& skinParts);

    // The first T on an ancestor of tr (tr itself is not tested).
    template <class T> static T* FindParent(engine::Transform* tr) {
        if (!tr) return nullptr;
        for (engine::Transform* t = tr->parent(); t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
};
