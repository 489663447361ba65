/*
 * Keeps a character's body and its dressed pieces together as one drawable thing. Awake finds the
 * body renderer and the animator, while the pieces are read from skinParts, whose references may
 * have expired and are tested at each use. Layer and sorting changes walk those pieces, and
 * DressedBounds measures whatever Renderers collects.
 */
#include "game/racers/CharMesh.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "game/profile/AvatarController.h"
#include "game/racers/ShaderController.h"

ENGINE_REGISTER(CharMesh);

void CharMesh::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("head", &CharMesh::head)
        .Field("skinHeadOffset", &CharMesh::skinHeadOffset)
        .Field("buyColor", &CharMesh::buyColor);
    b.Method("MovePartsOnLayer", &CharMesh::MovePartsOnLayer)
        .Method("BuyPlay", &CharMesh::BuyPlay)
        .Method("BuyStop", &CharMesh::BuyStop);
}

void CharMesh::Awake() {
    myAnimator = gameObject()->GetComponent<engine::Animator>();
    skinedMeshRenderer = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    // Four bones per vertex are asked for on the body itself, whatever its template has set.
    if (auto* body = skinedMeshRenderer.get()) body->quality = engine::SkinQuality::Bone4;
}

void CharMesh::SetSkinCharacterID(int id) {
    // The id is stored before the lookup, so skinCharacterID() returns it even when the list does
    // not know it. A negative id means no character and ends here without an error.
    skinCharacterID_ = id;
    if (id < 0) return;
    AvatarController* list = AvatarController::Main();
    CharShopInfo* character = list ? list->GetCharacter(id) : nullptr;
    if (!character) {
        engine::Log::Error("character mesh: no character " + std::to_string(id) + " in the list");
        return;
    }
    defaultSkinedMeshRenderer = character->bodySkin;
}

void CharMesh::MovePartsOnLayer(const std::string& layerName) {
    const int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        engine::Log::Error("character mesh: no layer \"" + layerName + "\"");
        return;
    }
    // Only the dressed pieces change layer; the body renderer keeps its own.
    skinParts.ForEach([&](SkinPartType, const RendererList& list) {
        for (const auto& r : list)
            if (engine::Renderer* renderer = r.get()) renderer->gameObject()->SetLayer(layer);
    });
}

void CharMesh::BuyPlay(int colorID) {
    if (ShaderController* shaders = ShaderController::Instance()) {
        if (colorID == 1) buyColor = shaders->soulColor;
        if (colorID == 2) buyColor = shaders->gemsColor;
    }
    if (playBuyParticles) playBuyParticles(buyColor);
}

void CharMesh::SetSortingOrder(int order) {
    engine::SkinnedMeshRenderer* body = skinedMeshRenderer.get();
    // The shift has to be taken before the body's order is overwritten. With the body at 0 and a
    // hat at 2, order 10 gives a shift of 10 and puts the hat at 12; asking for 10 again shifts by
    // 0.
    const int shift = order - (body ? body->sortingOrder : 0);
    if (body) body->sortingOrder = order;
    skinParts.ForEach([&](SkinPartType, const RendererList& list) {
        for (const auto& r : list)
            if (engine::Renderer* renderer = r.get()) renderer->sortingOrder += shift;
    });
}

std::vector<engine::Renderer*> CharMesh::Renderers() const {
    std::vector<engine::Renderer*> out;
    if (engine::SkinnedMeshRenderer* body = skinedMeshRenderer.get()) out.push_back(body);
    skinParts.ForEach([&](SkinPartType, const RendererList& list) {
        for (const auto& r : list)
            if (engine::Renderer* renderer = r.get()) out.push_back(renderer);
    });
    return out;
}

engine::Bounds CharMesh::DressedBounds() const {
    // With nothing to draw, the result is this zero-sized box at the mesh's own position.
    engine::Bounds box(transform()->position(), engine::Vector3::zero);
    bool first = true;
    auto add = [&](engine::Vector3 p) {
        // The first point replaces the starting box; merely growing it would always pull the
        // object's origin into the result.
        if (first)
            box = engine::Bounds(p, engine::Vector3::zero);
        else
            box.Encapsulate(p);
        first = false;
    };
    for (engine::Renderer* r : Renderers()) {
        // Skinned boxes kept for culling leave room for swinging limbs; the drawn shape is tighter.
        if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r)) {
            for (const engine::Vector3& p : skinned->skinnedVertices()) add(p);
        } else {
            // Two opposite corners are enough, since the box is aligned to the axes.
            const engine::Bounds b = r->bounds();
            add(b.min());
            add(b.max());
        }
    }
    return box;
}
