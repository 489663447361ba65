/*
 * Carries finished racers along the rail of their place. PlayRail enters a racer in CharRails and
 * puts it within the rail's x range; LateUpdate then moves it through MoveAlongRail until
 * isRailEnded is set, when the client that drives it raises FINISH_LEVEL. The first Update does
 * the same for remote racers that already have a place. Finish places count from 1 but rail
 * indexes from 0.
 */
#include "game/race/Finish.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/race/RaceScreen.h"
#include "game/race/RailFinish.h"
#include "game/racers/CharAvatar.h"

#include <cmath>
#include <stdexcept>

ENGINE_REGISTER(Finish);

void Finish::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("placeRail", &Finish::placeRail).Field("cameraClampPos", &Finish::cameraClampPos);
}

engine::Vector3 Finish::GetStartPos() const {
    const RailFinish* first = placeRail.empty() ? nullptr : placeRail.front().get();
    if (!first) throw std::out_of_range("Finish: no rail of the first place");
    return first->transform()->position();
}

engine::Vector3 Finish::PlayRail(CharAvatar* charAvatar, int place) {
    if (PhotonController::IsExist())
        PhotonController::Instance()->RaiseEvent(EventCode::END_TIME, engine::Value(), engine::EventTarget::All);
    engine::Transform* racer = charAvatar->transform();
    // The entry outlives the ride, so a repeated call for the same racer still stops here.
    if (!gameObject()->activeInHierarchy() || CharRails.count(charAvatar->photonID)) return racer->position();

    charAvatar->DisableMovementSync();
    // Here place is an index: with three rails, 2 is the last valid value, and 3 throws with a
    // message about place 4.
    if (place < 0 || place >= static_cast<int>(placeRail.size()) || !placeRail[place])
        throw std::out_of_range("Finish: no rail for finish place " + std::to_string(place + 1));
    const RailFinish* rail = placeRail[place].get();
    CharRailData data;
    data.charAvatar = charAvatar;
    data.place = place;
    data.beginPoint = rail->GetRoadBegin();
    data.endPoint = rail->GetRoadEnd();
    // The movement's own speed and easing come with the racer body; the nominal speed stands in.
    data.currentSpeed = charAvatar->speed;
    data.speedlerp = 0.2f;
    CharRails[charAvatar->photonID] = data;

    engine::Vector3 p = racer->position();
    // A racer outside the rail is brought to its nearer end: on a rail from x 10 to 30, x 8
    // becomes 10.
    p.x = engine::Mathf::Clamp(p.x, data.beginPoint.x, data.endPoint.x);
    racer->SetPosition(p);
    if (charAvatar->characterState != CharAvatar::CharacterState::DIE) charAvatar->RunAction();
    if (charAvatar->isLocalPlayer) {
        if (GameController::IsExist())
            if (MainCamera* camera = GameController::Instance()->mainCamera.get())
                camera->finishClamper = cameraClampPos.get();
        RaceScreen::ShowFinishMenu();
    }
    float railY = 0.0f;
    rail->GetRoadY(rail->transform()->position().x, railY);
    return {p.x, railY, p.z};
}

void Finish::Update() {
    if (fistSetCheck) return;
    fistSetCheck = true;
    // Remote racers that finished before this client built its finish.
    if (!PhotonController::IsExist()) return;
    // A finishPlace of -1 means no place yet; place 2 takes rail index 1.
    for (CharAvatar* racer : PhotonController::Instance()->Racers())
        if (racer && !racer->IsDrivenHere() && racer->finishPlace != -1) PlayRail(racer, racer->finishPlace - 1);
}

void Finish::LateUpdate() {
    int stale = 0;
    bool hasStale = false;
    for (auto& [id, data] : CharRails) {
        if (!data.charAvatar) {
            // Erasing inside the loop would invalidate its iterator, so one id is remembered and
            // erased afterwards. Further stale entries wait for later frames.
            stale = id;
            hasStale = true;
            continue;
        }
        if (data.isRailEnded) continue;
        MoveAlongRail(data);
    }
    if (hasStale) CharRails.erase(stale);
}

void Finish::MoveAlongRail(CharRailData& data) {
    CharAvatar* avatar = data.charAvatar.get();
    const RailFinish* rail = placeRail[data.place].get();
    if (!rail) return;
    engine::Transform* t = avatar->transform();
    const engine::Vector3 pos = t->position();
    // With speedlerp at 0.2 and the racer's speed at 10, a currentSpeed of 5 becomes 6 in this
    // frame and 6.8 in the next.
    data.currentSpeed += (avatar->speed - data.currentSpeed) * engine::Mathf::Clamp01(data.speedlerp);
    const float x = engine::Mathf::Clamp(pos.x + data.currentSpeed * engine::Time::smoothDeltaTime(), data.beginPoint.x,
                                         data.endPoint.x);
    float roadY = 0.0f;
    rail->GetRoadY(x, roadY);
    // While isJumpAllowed holds, a racer above the rail keeps its own height; otherwise the rail
    // sets it.
    float y = pos.y >= roadY && data.isJumpAllowed ? pos.y : roadY;
    engine::Rigidbody2D* body = avatar->GetComponent<engine::Rigidbody2D>();
    if (x > rail->GetSecondPoint().x) {
        if (data.isJumpAllowed) {
            // Cleared at the first step past the second point, so the jump animation and the
            // switch to kinematic happen once. From the next frame the height follows the rail.
            data.isJumpAllowed = false;
            avatar->MakeJumpAnim();
            if (body) body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        }
    } else if (std::fabs(y - roadY) < 0.05f) {
        avatar->MakeFinishRunAnim();
    }
    t->SetPosition({x, y, pos.z});
    if (x >= data.endPoint.x) {
        t->SetPosition({x, roadY, pos.z});
        // LateUpdate skips ended rails, so the final animation, the upward push and the event
        // happen once per racer.
        data.isRailEnded = true;
        avatar->MakeFinishAnim();
        if (body) {
            body->SetBodyType(engine::RigidbodyType2D::Dynamic);
            engine::Vector2 v = body->velocity();
            body->SetVelocity({v.x, v.y + 1.0f});
        }
        // Offline the controller also handles the event here, once.
        if (avatar->IsDrivenHere() && PhotonController::IsExist())
            PhotonController::Instance()->RaiseEvent(
                EventCode::FINISH_LEVEL, engine::Value(avatar->GetFinishArrayInfo()), engine::EventTarget::All);
    }
}
