/*
 * Builds a racer's rag doll as a second set of physics bodies beside its bones and switches
 * between animation and physics. BuildFor makes one body per bone found, hinged to its parent's.
 * EnableDoll detaches the doll from its racer and throws it; DisableDoll hangs it back under the
 * parent that Start recorded, so Start has to come before the first throw. Update removes a doll
 * whose racer is gone.
 */
#include "game/racers/RagDoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/Resources.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/Utils.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/DollJoint.h"
#include "game/racers/RagDollElement.h"
#include "game/racers/RagDollHitEffect.h"
#include "game/racers/RagDollShadow.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(RagDoll);

void RagDoll::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("relatedAnimator", &RagDoll::relatedAnimator)
        .Field("doll", &RagDoll::doll)
        .Field("ragDollElements", &RagDoll::ragDollElements)
        .Field("spine", &RagDoll::spine)
        .Field("dieForce", &RagDoll::dieForce);
}

namespace {

// Searches depth first, t itself included, and returns the first match or null. t must not be
// null.
engine::Transform* FindBone(engine::Transform* t, const std::string& name) {
    if (t->name() == name) return t;
    for (engine::Transform* c : t->children())
        if (engine::Transform* found = FindBone(c, name)) return found;
    return nullptr;
}

} // namespace

// Parents stand before their children in the table, because a hinge is made to a body that already
// exists. A bone missing from the figure is skipped, and its children then get no hinge.
RagDoll* RagDoll::BuildFor(engine::Transform* figure, engine::Transform* owner) {
    // Bone, its parent in the doll, and the radius of its body in figure units.
    static const struct {
        const char* bone;
        const char* parent;
        float radius;
    } kParts[] = {{"Hips", nullptr, 0.14f},
                  {"Chest", "Hips", 0.16f},
                  {"Head", "Chest", 0.16f},
                  {"UpperArm.L", "Chest", 0.06f},
                  {"LowerArm.L", "UpperArm.L", 0.06f},
                  {"UpperArm.R", "Chest", 0.06f},
                  {"LowerArm.R", "UpperArm.R", 0.06f},
                  {"UpperLeg.L", "Hips", 0.07f},
                  {"LowerLeg.L", "UpperLeg.L", 0.07f},
                  {"UpperLeg.R", "Hips", 0.07f},
                  {"LowerLeg.R", "UpperLeg.R", 0.07f}};
    // Checked before anything is created, so a null return leaves no half-built doll behind.
    // Requiring the hips also guarantees a trunk body.
    if (!figure || !owner || !FindBone(figure, "Hips")) return nullptr;
    const int layer = engine::LayerMask::NameToLayer("BodyParts");
    if (layer >= 0) {
        // Limbs meet the road, not each other nor the racers.
        engine::Physics2D::IgnoreLayerCollision(layer, layer, true);
        const int racers = engine::LayerMask::NameToLayer("Racers");
        if (racers >= 0) engine::Physics2D::IgnoreLayerCollision(layer, racers, true);
    }
    engine::GameObject* root = engine::GameObject::Create("RagDoll", owner);
    auto* doll = root->AddComponent<RagDoll>();
    engine::GameObject* inner = engine::GameObject::Create("Doll", root->transform());
    doll->doll = inner->transform();
    doll->relatedAnimator = figure->GetComponent<engine::Animator>();
    // The radii are in figure units, while the bodies hang under the owner: at scale 2 the hips'
    // 0.14 becomes 0.28.
    const float scale = figure->lossyScale().x;
    std::vector<std::pair<std::string, engine::Rigidbody2D*>> bodies;
    for (const auto& part : kParts) {
        engine::Transform* bone = FindBone(figure, part.bone);
        if (!bone) continue;
        engine::GameObject* go = engine::GameObject::Create(std::string(part.bone) + "Shadow", inner->transform());
        if (layer >= 0) go->SetLayer(layer);
        go->SetTag("DollPart");
        go->transform()->SetPosition(bone->position());
        go->transform()->SetRotation(bone->rotation());
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetMass(0.2f);
        auto* circle = go->AddComponent<engine::CircleCollider2D>();
        circle->SetRadius(part.radius * scale);
        circle->SetFriction(0.6f);
        if (part.parent)
            for (const auto& [name, parentBody] : bodies)
                if (name == part.parent) {
                    go->AddComponent<engine::HingeJoint2D>()->SetConnectedBody(parentBody);
                    // Added after the hinge and the body, because DollJoint fetches both in Awake.
                    go->AddComponent<DollJoint>();
                }
        auto* element = bone->gameObject()->AddComponent<RagDollElement>();
        element->shadow = go->AddComponent<RagDollShadow>();
        element->RePosShadow();
        doll->ragDollElements.push_back(element);
        // The first body made becomes the trunk; with this table it is the hips.
        if (!doll->spine) doll->spine = body;
        bodies.emplace_back(part.bone, body);
    }
    // The seed depends on photonID alone, so racers with different ids get different seeds. The
    // unsigned product may wrap, which is well defined.
    if (const CharAvatar* racer = owner->gameObject()->GetComponent<CharAvatar>())
        doll->SeedThrows(static_cast<uint32_t>(racer->photonID) * 2654435761u + 0x5eedu);
    return doll;
}

void RagDoll::Start() {
    cachedParent = transform()->parent();
    // The spine's thud on the road, in its racer's voice.
    if (engine::Rigidbody2D* trunk = spine.get(); trunk && !trunk->GetComponent<RagDollHitEffect>()) {
        auto* effect = trunk->gameObject()->AddComponent<RagDollHitEffect>();
        effect->avatar = Utils::FindParent<CharAvatar>(transform());
    }
    // These flags tell a reference that was never set from one whose object has since been
    // destroyed; without them Update would destroy a doll that never had an animator or a parent.
    hadAnimator_ = relatedAnimator.get() != nullptr;
    hadParent_ = cachedParent.get() != nullptr;
}

void RagDoll::Update() {
    // Left detached when its racer went away: nothing will take it back.
    if ((hadAnimator_ && !relatedAnimator) || (hadParent_ && !cachedParent)) engine::Object::Destroy(gameObject());
}

// A zero forceDirect means a fall, anything else a hit. For a hit, only the sign of x and the size
// of y count; the strength is drawn from dieForce. A second call while the doll is active does
// nothing.
void RagDoll::EnableDoll(engine::Vector2 forceDirect) {
    if (isDoll) return;
    isDoll = true;
    if (engine::Animator* animator = relatedAnimator.get()) animator->SetTrigger("RagDoll");
    // The position is read before the doll leaves its parent and moves.
    const engine::Vector3 at = doll ? doll->position() : transform()->position();
    transform()->SetParent(nullptr, true);
    transform()->SetPosition(at);
    for (auto& e : ragDollElements)
        if (RagDollElement* element = e.get()) element->MakeShadow();
    // A second pass, so that every limb's shadow has been made before the first one is enabled.
    for (auto& e : ragDollElements)
        if (RagDollElement* element = e.get()) element->EnableShadow();
    engine::Rigidbody2D* trunk = spine.get();
    const auto bodyOf = [](RagDollElement* element) -> engine::Rigidbody2D* {
        RagDollShadow* s = element ? element->shadow.get() : nullptr;
        return s ? s->GetComponent<engine::Rigidbody2D>() : nullptr;
    };
    if (forceDirect.x == 0.0f && forceDirect.y == 0.0f) {
        // A fall: carried on forwards, limbs barely stirred.
        if (trunk) trunk->SetVelocity(trunk->velocity() + engine::Vector2{4.0f, 0.0f});
        for (auto& e : ragDollElements) {
            engine::Rigidbody2D* body = bodyOf(e.get());
            if (!body || body == trunk) continue;
            // The trunk and elements without a body take no draw, so skipping one shifts the
            // throws of the limbs after it.
            const float kx = throws_.Range(-0.2f, 0.2f), ky = throws_.Range(-0.1f, 0.1f);
            body->SetVelocity(body->velocity() + engine::Vector2{kx, ky});
        }
        return;
    }
    // With dieForce (10, 10) and forceDirect (-2, 4), draws of 6 and 7 give vx = -6, clamped to
    // -5, and vy = 4, since the hit's own y caps the lift.
    float vx = throws_.Range(0.3f * dieForce.x, dieForce.x);
    float vy = throws_.Range(0.3f * dieForce.y, dieForce.y);
    if (forceDirect.x < 0.0f) vx = -vx;
    vx = engine::Mathf::Clamp(vx, forceDirect.x == 0.0f ? -1.5f : -5.0f, 5.0f);
    vy = engine::Mathf::Clamp(std::min(vy, std::fabs(forceDirect.y)), 0.0f, 9.0f);
    // A hit replaces the trunk's velocity, where a fall adds to it; the limbs below keep theirs
    // and get a random kick on top, always upwards.
    if (trunk) trunk->SetVelocity({vx, vy});
    for (auto& e : ragDollElements) {
        engine::Rigidbody2D* body = bodyOf(e.get());
        if (!body || body == trunk) continue;
        const float kx = throws_.Range(-5.0f, 5.0f), ky = throws_.Range(1.0f, 5.0f);
        body->SetVelocity(body->velocity() + engine::Vector2{kx, ky});
    }
}

// The animator stays off while the doll's offset is reset and the shadows are disabled, and comes
// back last, so it does not pose the bones in between.
void RagDoll::DisableDoll() {
    transform()->SetParent(cachedParent.get(), true);
    isDoll = false;
    engine::Animator* animator = relatedAnimator.get();
    if (animator) {
        // A trigger still pending would send the animator back into the rag-doll state once it is
        // enabled.
        animator->ResetTrigger("RagDoll");
        animator->SetEnabled(false);
    }
    if (doll) doll->SetLocalPosition({0.0f, 0.0f, 0.0f});
    for (auto& e : ragDollElements)
        if (RagDollElement* element = e.get()) element->DisableShadow();
    if (animator) animator->SetEnabled(true);
}
