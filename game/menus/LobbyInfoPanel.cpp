/*
 * Shows one racer's record on a lobby card. SetData is the way in and may be called again with the
 * same record: it refreshes the name, dot and device text, then checks the character against
 * charMesh, cacheID and Wears and calls BuildCharacter only on a difference. KnownParts feeds both
 * the comparison and the dressing, and the two must agree, or a card would rebuild its character
 * on each call. Clear drops the character and the player id.
 */
#include "game/menus/LobbyInfoPanel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/Utils.h"
#include "game/multiplayer/PhotonLobbyData.h"
#include "game/profile/SkinController.h"
#include "game/race/GameController.h"
#include "game/racers/CharMesh.h"

#include <vector>

ENGINE_REGISTER(LobbyInfoPanel);

void LobbyInfoPanel::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("deviceText", &LobbyInfoPanel::deviceText)
        .Field("userNameText", &LobbyInfoPanel::userNameText)
        .Field("color", &LobbyInfoPanel::color)
        .Field("characterHoler", &LobbyInfoPanel::characterHoler)
        .Field("emptyMark", &LobbyInfoPanel::emptyMark);
    b.Method("Clear", &LobbyInfoPanel::Clear);
}

namespace {

// The record's parts that the catalogue holds, in the record's order: unknown ids from a peer are skipped,
// so they neither dress nor make the card rebuild its character every frame.
std::vector<int> KnownParts(const PhotonLobbyData& data) {
    std::vector<int> parts;
    // With no catalogue the list is empty, so the character stands undressed. Once the catalogue
    // exists the list grows, Wears fails and the next SetData dresses it anew.
    SkinController* catalogue = SkinController::IsExist() ? SkinController::Instance() : nullptr;
    if (!catalogue) return parts;
    for (int32_t id : data.skinParts)
        if (catalogue->GetSkinPart(id)) parts.push_back(id);
    return parts;
}

} // namespace

void LobbyInfoPanel::Awake() {
    rectTransform = GetComponent<engine::RectTransform>();
    if (deviceText) deviceText->gameObject()->SetActive(false);
    if (userNameText) userNameText->gameObject()->SetActive(false);
    if (color) color->gameObject()->SetActive(false);
}

std::string LobbyInfoPanel::CapName(const std::string& name) {
    if (engine::Utf8::Length(name) <= kMaxNameChars) return name;
    // One place goes to the ellipsis: 12 characters pass unchanged, 13 become 11 and the ellipsis,
    // 12 again.
    return engine::Utf8::Prefix(name, kMaxNameChars - 1) + "\u2026";
}

std::string LobbyInfoPanel::DeviceName(int code) {
    switch (code) {
    case 0:
        return "Standalone";
    case 1:
        return "Android";
    case 2:
        return "IOS";
    case 3:
        return "Amazon";
    default:
        return {};
    }
}

void LobbyInfoPanel::SetData(const PhotonLobbyData& data, bool, int photonID) {
    if (emptyMark) emptyMark->gameObject()->SetActive(false);
    if (userNameText) userNameText->gameObject()->SetActive(true);
    if (color) color->gameObject()->SetActive(true);
    photonId = photonID;
    if (userNameText) {
        // Names are other players' texts: never markup.
        userNameText->supportRichText = false;
        const std::string shown = CapName(data.userNameText);
        if (userNameText->text() != shown) userNameText->SetText(shown);
    }
    if (color) {
        engine::Color dot = data.color;
        dot.a = 1.0f;
        color->color = dot;
    }
    if (userNameText && color) {
        bool isFull = true;
        const float width = Utils::GetWidth(userNameText.get(), isFull);
        engine::RectTransform* nameRt = userNameText->rectTransform();
        engine::RectTransform* dotRt = color->rectTransform();
        if (nameRt && dotRt) {
            engine::Vector2 p = dotRt->anchoredPosition();
            // The name is centred, so half its drawn width leads to its left edge. With the name
            // at 10, a width of 80 and scale 1, the dot goes to 10 - 40 - 23 = -53. The width is
            // read after the text is set, or the dot would follow the previous name.
            p.x = nameRt->anchoredPosition().x - width * nameRt->localScale().x * 0.5f - kDotGap;
            dotRt->SetAnchoredPosition(p);
        }
    }
    if (deviceText) {
        const std::string device = DeviceName(data.deviceName);
        if (!device.empty()) deviceText->SetText(device);
    }
    // charMesh is tested first because Wears reads through it unchecked.
    if (charMesh && data.characterID == cacheID && Wears(data)) return;
    BuildCharacter(data);
}

bool LobbyInfoPanel::Wears(const PhotonLobbyData& data) const {
    const std::vector<int> parts = KnownParts(data);
    if (static_cast<size_t>(charMesh->skinIdParts.size()) != parts.size()) return false;
    size_t i = 0;
    bool same = true;
    // Compares by position: record 4, 9 matches worn 4, 9 but not 9, 4. The index test guards
    // parts, since the walk goes on after a mismatch.
    charMesh->skinIdParts.ForEach([&](SkinPartType, const IntEnc& worn) {
        if (i >= parts.size() || worn.GetValue() != parts[i]) same = false;
        ++i;
    });
    return same;
}

void LobbyInfoPanel::BuildCharacter(const PhotonLobbyData& data) {
    if (charMesh) engine::Object::Destroy(charMesh->gameObject());
    charMesh = nullptr;
    // Remembers the requested id even if the bot look stands in below; otherwise an unknown id
    // would differ from cacheID on each call and rebuild the character every time.
    cacheID = data.characterID;
    GameController* game = GameController::Instance();
    if (!game) return;
    CharMesh* mesh = game->LoadAvatarMesh(data.characterID);
    if (!mesh && data.characterID != -1) {
        // A character this build does not know (a newer peer's): the plain bot look stands in.
        SmartLogger::LogError("LobbyInfoPanel: no character " + std::to_string(data.characterID) +
                              "; the card shows the bot look");
        mesh = game->LoadAvatarMesh(-1);
    }
    // charMesh stays null here, so the next SetData tries again.
    if (!mesh) return;
    engine::Transform* t = mesh->transform();
    // The character takes its place and size from the holder, so its own local values are reset.
    t->SetParent(characterHoler ? characterHoler.get() : transform(), false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(engine::Quaternion::identity);
    t->SetLocalScale({1, 1, 1});
    if (engine::Animator* animator = mesh->myAnimator.get(); animator && animator->runtimeAnimatorController())
        animator->Play("Idle");
    SkinController* catalogue = SkinController::IsExist() ? SkinController::Instance() : nullptr;
    if (catalogue)
        for (int part : KnownParts(data))
            catalogue->LoadSkinPartOnCharacter(mesh->skinCharacterID(), mesh, part, nullptr, engine::SkinQuality::Bone4,
                                               true);
    if (data.skinParts.size() != KnownParts(data).size())
        SmartLogger::LogError("LobbyInfoPanel: a racer's record names parts the catalogue lacks; skipped");
    if (mesh->skinedMeshRenderer) mesh->skinedMeshRenderer->updateWhenOffscreen = true;
    // Order and layer come after the dressing, so that the parts just added are moved too.
    mesh->SetSortingOrder(kCharacterOrder);
    Utils::MoveToLayer(t, engine::LayerMask::NameToLayer("UI"));
    mesh->MovePartsOnLayer("UI");
    charMesh = mesh;
}

void LobbyInfoPanel::Clear() {
    photonId = -1;
    // cacheID may keep the old id: with charMesh null, SetData builds anew regardless.
    if (charMesh) engine::Object::Destroy(charMesh->gameObject());
    charMesh = nullptr;
}
