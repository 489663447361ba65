/*
 * Edits the lobby name and colour straight in the lobby data of PhotonController, with no draft in
 * between. Open remembers the current pair, and each edit goes through Apply, which updates the
 * data, the widgets and the network nickname and then serialises. A cancel is one more Apply with
 * the remembered pair, so Open must have run before it.
 */
#include "game/menus/PopUpPlayerSetting.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/net/NetClient.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"

ENGINE_REGISTER(PopUpPlayerSetting);

void PopUpPlayerSetting::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("iname", &PopUpPlayerSetting::iname).Field("color", &PopUpPlayerSetting::color);
    b.Method("OnNameEndEdit", &PopUpPlayerSetting::OnNameEndEdit)
        .Method("OnColorChange", &PopUpPlayerSetting::OnColorChange)
        .Method("OkBtnPress", &PopUpPlayerSetting::OkBtnPress)
        .Method("CancelBtnPress", &PopUpPlayerSetting::CancelBtnPress)
        .Method("OnDebugModeChange", &PopUpPlayerSetting::OnDebugModeChange);
}

void PopUpPlayerSetting::Awake() {
    if (iname) iname->onEndEdit.AddListener([this](const std::string&) { OnNameEndEdit(); });
}

bool PopUpPlayerSetting::Open() {
    const PhotonLobbyData& data = PhotonController::Instance()->photonLobbyData;
    cachedName = data.userNameText;
    if (iname) iname->SetTextWithoutNotify(cachedName);
    cachedColor = data.color;
    if (color) color->color = cachedColor;
    return PopUp::Open();
}

void PopUpPlayerSetting::Apply(const std::string& name, engine::Color c) {
    PhotonLobbyData& data = PhotonController::Instance()->photonLobbyData;
    engine::NetClient::Main().SetNickName(name);
    data.userNameText = name;
    if (iname) iname->SetTextWithoutNotify(name);
    data.color = c;
    if (color) color->color = c;
    data.Serialize();
}

void PopUpPlayerSetting::OnNameEndEdit() {
    const std::string typed = iname ? iname->text() : std::string();
    // The colour comes from the lobby data, not from the cache, so a name edit keeps a colour
    // picked since the dialog opened.
    Apply(typed, PhotonController::Instance()->photonLobbyData.color);
}

void PopUpPlayerSetting::OnColorChange() {
    const GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (!game || game->lobbyColors.empty()) {
        SmartLogger::LogError("PopUpPlayerSetting: no lobby colours");
        return;
    }
    // The empty list was turned away above, so the range holds at least one index; the upper bound
    // has to be exclusive, as five colours give 0 to 4. The colour already in use can come up
    // again.
    const int index = engine::Random::Range(0, static_cast<int>(game->lobbyColors.size()));
    const PhotonLobbyData& data = PhotonController::Instance()->photonLobbyData;
    Apply(data.userNameText, game->lobbyColors[static_cast<size_t>(index)]);
}

void PopUpPlayerSetting::CancelBtnPress() {
    // Saved too: a change made while the dialog was open was saved at once, and a cancel must undo it.
    Apply(cachedName, cachedColor);
    PopUp::CancelBtnPress();
}
