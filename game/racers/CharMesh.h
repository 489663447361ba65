#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/foundation/IntEnc.h"
#include "game/profile/SkinPartType.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animator;
}

// The dressed, animated character mesh of a racer or of a menu preview: one skinned body over a small
// skeleton, and what the catalogue's dressing hung on it, slot by slot.
class CharMesh : public engine::Component {
    ENGINE_CLASS(CharMesh, engine::Component)

public:
    using RendererList = std::vector<engine::Ref<engine::Renderer>>;

    engine::Ref<engine::Transform> head; // where hairs and head pieces hang
    engine::Dictionary<SkinPartType, RendererList> skinParts;
    engine::Dictionary<SkinPartType, IntEnc> skinIdParts;
    engine::Ref<engine::SkinnedMeshRenderer> skinedMeshRenderer;
    engine::Ref<engine::SkinnedMeshRenderer> defaultSkinedMeshRenderer;
    engine::Ref<engine::Animator> myAnimator;
    // Moves the upper corner of the body shrink's box; the side view's up is y, so a template gives the
    // head's height here to keep the face out of the shrink.
    engine::Vector3 skinHeadOffset{0.0f, 0.0f, -1.0f};
    engine::Color buyColor = engine::Color::white;

    // The menus' purchase effect in a colour (the bottom bar's counters released, the buy particles); the
    // menus' controller sets it, and without menus a purchase shows nothing.
    static inline std::function<void(engine::Color)> playBuyParticles;

    void Awake() override;

    int skinCharacterID() const { return skinCharacterID_; }
    // Stores the id; for a character of the list also takes its unchanged body as the default body.
    // An id outside the list is logged and leaves the default body as it was.
    void SetSkinCharacterID(int id);

    // Puts every dressed piece that still exists on the named layer.
    void MovePartsOnLayer(const std::string& layerName);
    // The buy effect: 1 souls' colour, 2 gems' colour, anything else keeps the last one.
    void BuyPlay(int colorID);
    void BuyStop() {}

    // Draws the body at that sorting order and every dressed piece that much above it as dressed, so two
    // racers that overlap do not interleave their clothes.
    void SetSortingOrder(int order);
    // Every renderer that draws this character now: the body first, then the pieces slot by slot.
    std::vector<engine::Renderer*> Renderers() const;
    // The world box around everything drawn, as posed now.
    engine::Bounds DressedBounds() const;

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    int skinCharacterID_ = -1;
};
