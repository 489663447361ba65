/*
 * Moves one marker per racer along a strip while a race is being played. Update walks the racers,
 * creates a marker for one that has none and otherwise turns the racer's x into a position on the
 * strip. The characters map, keyed by photonID, links the two, and OnDisable empties it so that
 * the next enabling starts with new markers.
 */
#include "game/menus/AllAvatarRoadPlane.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(AllAvatarRoadPlane);

void AllAvatarRoadPlane::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("RoadAvatarLockPrefab", &AllAvatarRoadPlane::RoadAvatarLockPrefab)
        .Field("parentCanvas", &AllAvatarRoadPlane::parentCanvas)
        .Field("back", &AllAvatarRoadPlane::back)
        .Field("startAt", &AllAvatarRoadPlane::startAt)
        .Field("endAt", &AllAvatarRoadPlane::endAt);
}

void AllAvatarRoadPlane::Awake() { myRectTransform = GetComponent<engine::RectTransform>(); }

void AllAvatarRoadPlane::Update() {
    if (!GameController::IsExist() || GameController::Instance()->gameState != GameController::GameState::GAME_PLAY)
        return;
    if (!PhotonController::IsExist()) return;
    Level* level = GameController::Instance()->GetLevel();
    // Without a level the length is 0, and the test below then holds the markers at startAt
    // instead of dividing by zero.
    const float L = level ? level->size() : 0.0f;
    const float W = parentCanvas ? parentCanvas->width() : 0.0f;
    const float w = myRectTransform ? myRectTransform->width() : 0.0f;
    for (CharAvatar* racer : PhotonController::Instance()->Racers()) {
        if (!racer) continue;
        auto it = characters.find(racer->photonID);
        // A marker that was destroyed elsewhere counts as missing and is made again. A new marker
        // gets its position on the next Update.
        if (it == characters.end() || !it->second) {
            CreateAvatar(racer);
            continue;
        }
        const float x = racer->transform()->position().x;
        const float along = L > 0.0f ? engine::Mathf::Clamp01(x / L) : 0.0f;
        // With a canvas 800 wide, a strip 100 wide, startAt 55 and endAt 0, a racer halfway along
        // stands at 55 + 0.5 * 900 = 505. Progress is clamped, so running past the end does not
        // move the marker further.
        it->second->SetAnchoredPosition({startAt + along * (W + w - endAt), 0.0f});
    }
}

void AllAvatarRoadPlane::CreateAvatar(CharAvatar* avatar) {
    if (!avatar || !RoadAvatarLockPrefab) return;
    engine::GameObject* copy = engine::Instantiate(RoadAvatarLockPrefab->gameObject(), transform(), false);
    copy->SetActive(true);
    auto* marker = copy->GetComponent<engine::RectTransform>();
    engine::Transform* child = copy->transform()->childCount() > 0 ? copy->transform()->GetChild(0) : nullptr;
    if (child)
        if (auto* dot = child->gameObject()->GetComponent<engine::Image>()) {
            engine::Color c = avatar->photonLobbyData.color;
            // Only the hue is taken from the lobby data; alpha is forced to 1 so the dot is
            // opaque.
            dot->color = engine::Color(c.r, c.g, c.b, 1.0f);
        }
    engine::Vector3 s = marker->localScale();
    if (avatar->isLocalPlayer) {
        // The local racer's marker gets a fixed mirrored scale, whereas the others below mirror
        // the prefab's own scale and so keep its size.
        marker->SetLocalScale({-1.0f, 1.0f, 1.0f});
        if (child)
            if (auto* rt = child->gameObject()->GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition({0, -65});
    } else {
        marker->SetLocalScale({-s.x, s.y, s.z});
        // Other racers go to the front of the sibling order, which leaves the local racer's marker
        // after them.
        marker->SetAsFirstSibling();
    }
    characters[avatar->photonID] = marker;
    // Must follow the reordering above, which may just have put a marker ahead of `back`.
    if (back) back->SetAsFirstSibling();
}

void AllAvatarRoadPlane::OnDisable() {
    for (auto& [id, marker] : characters)
        if (marker) engine::Object::Destroy(marker->gameObject());
    characters.clear();
}
