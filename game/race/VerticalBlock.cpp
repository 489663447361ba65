/*
 * Carries racers up a wall by setting their positions directly. Trigger contact lists a racer in
 * avatars_ and refreshes its ticks; LateUpdate advances the listed racers by the frame's time, and
 * FixedUpdate places them again without advancing and takes off those whose ticks ran out. A climb
 * is a chain of curve steps: CharacterPos plays one, and CalcClimb starts the next or ends the
 * climb near the top. Awake must run first, as it reads the step's length and height from the
 * curve.
 */
#include "game/race/VerticalBlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/racers/CharAvatar.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(VerticalBlock);

void VerticalBlock::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("borderBegin", &VerticalBlock::borderBegin)
        .Field("borderEnd", &VerticalBlock::borderEnd)
        .Field("climbUpFactor", &VerticalBlock::climbUpFactor)
        .Field("climbCurve", &VerticalBlock::climbCurve)
        .Field("allowedXShift", &VerticalBlock::allowedXShift)
        .Field("thresholdError", &VerticalBlock::thresholdError)
        .Field("maxClimbTicks", &VerticalBlock::maxClimbTicks);
}

namespace {

// The racer a collider stands for: the racer component on the collider's own object (its sensors and
// rag-doll parts carry none).
CharAvatar* RacerOf(engine::Collider2D* other) {
    return other ? other->gameObject()->GetComponent<CharAvatar>() : nullptr;
}

} // namespace

void VerticalBlock::Awake() {
    boxCollider = GetComponent<engine::BoxCollider2D>();
    // A wrong layer is only logged. The checks below clear usable_, which makes entry and contact
    // ignore every racer.
    if (gameObject()->layer() != engine::LayerMask::NameToLayer(kLayerName)) SmartLogger::LogError(kLayerError);
    usable_ = true;
    if (climbCurve.length() == 0) {
        SmartLogger::LogError("VerticalBlock \"" + name() + "\": the climb curve has no key; nobody climbs");
        usable_ = false;
    } else {
        // The last key gives both measures of a step: a key at time 0.3 with value 1.2 means 1.2
        // units of height in 0.3 seconds.
        const engine::Keyframe& last = climbCurve[climbCurve.length() - 1];
        climbCurveEndTime = last.time;
        climbJump = last.value;
        // The negated test also catches NaN. The height must be positive because CalcClimb divides
        // by it.
        if (!(climbJump > 0.0f)) {
            SmartLogger::LogError("VerticalBlock \"" + name() + "\": a climb step of height " +
                                  std::to_string(climbJump) + "; nobody climbs");
            usable_ = false;
        }
    }
    if ((borderEnd - borderBegin).magnitude() <= 0.0f) {
        SmartLogger::LogError("VerticalBlock \"" + name() + "\": the climbing line has no length; nobody climbs");
        usable_ = false;
    }
}

void VerticalBlock::OnEnable() { ComputeMaxAllowedX(); }

void VerticalBlock::ComputeMaxAllowedX() {
    const float x = transform()->position().x;
    engine::BoxCollider2D* box = boxCollider.get();
    // The collider's right edge: a wall at x = 10 with no offset and a width of 1 gives 10.5.
    // Without a box the wall's own x serves.
    maxAllowedX = box ? x + box->offset().x + box->size().x * 0.5f : x;
}

float VerticalBlock::Top() const { return transform()->position().y + borderEnd.y; }

bool VerticalBlock::IsOnWall(const CharAvatar* racer) const {
    return std::any_of(avatars_.begin(), avatars_.end(), [&](const auto& r) { return r.get() == racer; });
}

// The first lookup creates a default record. References into a std::map stay valid when other
// racers are added, so callers may hold on to them.
VerticalBlock::ClimbData& VerticalBlock::GetClimbData(CharAvatar* racer) { return climbsData_[racer->GetInstanceID()]; }

void VerticalBlock::PutOnWall(CharAvatar* racer) {
    // A racer listed twice would be advanced twice per frame and climb at double speed.
    if (!IsOnWall(racer)) avatars_.emplace_back(racer);
}

void VerticalBlock::StopBody(CharAvatar* racer) {
    // The wall sets positions itself, so leftover velocity would move the body between placings.
    if (auto* body = racer->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0.0f, 0.0f});
}

void VerticalBlock::OnTriggerEnter2D(engine::Collider2D* other) {
    CharAvatar* racer = RacerOf(other);
    if (!racer || !usable_) return;
    ClimbData& data = GetClimbData(racer);
    const float top = Top();
    const float y = racer->transform()->position().y;
    data.climb = 0.0f;
    data.climbFrom = y;
    data.climbFactor = 1.0f;
    data.isEndJumpSet = false;
    if (y < top - thresholdError) {
        data.climbTicks = maxClimbTicks;
        racer->isClimb = true;
        CalcClimb(racer, data, top);
    } else {
        // Above the top: it only lands.
        data.climbTicks = 0;
        // With zero ticks the next FixedUpdate takes the racer off again, unless it is climbing by
        // then.
        racer->MakeJumpToRunAnim();
        data.isEndJumpSet = true;
    }
    StopBody(racer);
    PutOnWall(racer);
}

void VerticalBlock::OnTriggerStay2D(engine::Collider2D* other) {
    CharAvatar* racer = RacerOf(other);
    if (!racer || !usable_) return;
    ClimbData& data = GetClimbData(racer);
    // Judged by the height where the step began, not the present one, so a racer in its last step
    // goes on climbing until that step is over.
    racer->isClimb = data.climbFrom < Top() - thresholdError;
    data.climbTicks = racer->isClimb ? maxClimbTicks : 0;
    StopBody(racer);
    PutOnWall(racer);
}

void VerticalBlock::OnTriggerExit2D(engine::Collider2D* other) {
    if (CharAvatar* racer = RacerOf(other)) RemoveCharacter(racer);
}

// The climb record stays in climbsData_; entry resets it, so nothing stale is carried into the
// next climb.
void VerticalBlock::RemoveCharacter(CharAvatar* racer) {
    if (!racer) return;
    std::erase_if(avatars_, [&](const auto& r) { return r.get() == racer; });
    racer->isClimb = false;
    racer->MakeNoClimbAnim();
}

void VerticalBlock::EndClimb(CharAvatar* racer, ClimbData& data) {
    racer->isClimb = false;
    // CharacterPos can call this on every frame for a racer driven elsewhere; the flag lets the
    // animation start only once per entry.
    if (!data.isEndJumpSet) racer->MakeJumpToRunAnim();
    data.isEndJumpSet = true;
}

void VerticalBlock::CalcClimb(CharAvatar* racer, ClimbData& data, float top) {
    data.climb = 0.0f;
    data.climbFrom = racer->transform()->position().y;
    // Near enough to the top counts as arrived. Otherwise a step is stretched or shrunk when one
    // and a half steps would pass the top: with top 10, step 2 and a start at 7.5, the factor is
    // 2.5 / 2 = 1.25, which avoids a tiny step at the end.
    if (data.climbFrom > top - thresholdError) {
        EndClimb(racer, data);
        return;
    }
    // The last step is scaled so that it ends at the top instead of overshooting it.
    data.climbFactor = data.climbFrom + 1.5f * climbJump > top ? (top - data.climbFrom) / climbJump : 1.0f;
    racer->isClimb = true;
    racer->MakeRunAnim();
}

void VerticalBlock::CharacterPos(CharAvatar* racer, ClimbData& data, float delta) {
    if (!racer) return;
    // Worked out at each placing, so the limit follows a wall that moves.
    ComputeMaxAllowedX();
    engine::Vector3 p = racer->transform()->position();
    float rx = p.x;
    const float ry = p.y;
    if (rx >= maxAllowedX + allowedXShift) return;

    const engine::Vector3 w = transform()->position();
    const engine::Vector2 b{w.x + borderBegin.x, w.y + borderBegin.y};
    const float top = w.y + borderEnd.y;
    const float dx = borderEnd.x - borderBegin.x;
    const float dy = borderEnd.y - borderBegin.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0f)) return;
    // The x of the racer's projection on the climbing line. For a line running (3, 4) and a racer
    // 5 straight above its start, the distance along is 20 / 5 = 4 and the shift in x is 4 * 3 / 5
    // = 2.4.
    float px = b.x + (dx / length) * (((rx - b.x) * dx + (ry - b.y) * dy) / length);
    if (ry > top) {
        racer->isClimb = false;
        // Above the top the racer is never pulled back to the line.
        px = std::max(px, rx);
    }
    if (racer->characterState == CharAvatar::CharacterState::DIE) {
        // A dead racer's step restarts at every placing, so it makes no headway along the curve.
        data.climb = 0.0f;
        data.climbFrom = ry;
        data.climbFactor = 1.0f;
    }
    float f = 1.0f;
    if (!racer->IsDrivenHere()) {
        // The driving client decides the climb: this copy follows its synced height.
        const float sy = racer->GetLastSyncPos().y;
        if (sy > top - thresholdError) {
            EndClimb(racer, data);
            data.climb = 0.0f;
            data.climbFrom = ry;
        }
        rx = px;
        // A copy above its synced height rises more slowly: synced at 4 and standing at 5, it gets
        // 0.8 of the curve's rise. The second test keeps a zero height out of the division.
        if (ry > sy && std::fabs(ry) >= 1e-6f) f = sy / ry;
    }
    // A racer driven here is taken over only once it has reached the line; short of it, it keeps
    // running. Copies were put on the line above and pass.
    if (px <= rx) {
        data.climb += delta;
        // Off the climb it rises at a fixed 6 units per second, so a 0.02 second frame adds 0.12.
        const float y = racer->isClimb ? data.climbFrom + f * climbCurve.Evaluate(data.climb) * data.climbFactor
                                       : ry + delta * 0.1f * 60.0f;
        if (data.climb >= climbCurveEndTime) CalcClimb(racer, data, top);
        racer->transform()->SetPosition({px, y, p.z});
    }
    if (racer->isLocalPlayer && GameController::IsExist())
        if (MainCamera* camera = GameController::Instance()->mainCamera.get())
            camera->SetCameraPosX(racer->transform()->position().x);
}

void VerticalBlock::LateUpdate() {
    const float delta = engine::Time::smoothDeltaTime();
    // Placing never changes who is on the wall, so the list is walked as it is (nothing is allocated).
    for (size_t i = 0; i < avatars_.size(); ++i)
        if (CharAvatar* racer = avatars_[i].get()) CharacterPos(racer, GetClimbData(racer), delta);
}

void VerticalBlock::FixedUpdate() {
    trash_.clear();
    for (const engine::Ref<CharAvatar>& ref : avatars_) {
        CharAvatar* racer = ref.get();
        if (!racer) {
            trash_.push_back(ref);
            continue;
        }
        ClimbData& data = GetClimbData(racer);
        // A zero delta holds the racer in place without using up climbing time.
        CharacterPos(racer, data, 0.0f);
        if (racer->isClimb) StopBody(racer);
        // Tested before the countdown: with two ticks left, a racer without fresh contact survives
        // two steps and goes in the third. Removal waits for the second loop, because erasing here
        // would break the walk over avatars_.
        if (data.climbTicks <= 0) trash_.push_back(ref);
        --data.climbTicks;
    }
    for (const engine::Ref<CharAvatar>& ref : trash_) {
        if (CharAvatar* racer = ref.get()) racer->isClimb = false;
        std::erase_if(avatars_, [&](const auto& r) { return r == ref; });
    }
    // Refs of destroyed racers compare equal to none: drop those too.
    std::erase_if(avatars_, [](const auto& r) { return !r.get(); });
}

void VerticalBlock::OnJumpEvent(int photonID) {
    // Racers off the wall are not told, even if their id matches.
    for (const engine::Ref<CharAvatar>& ref : avatars_)
        if (CharAvatar* racer = ref.get(); racer && racer->photonID == photonID) racer->SetGroundRiched();
}
