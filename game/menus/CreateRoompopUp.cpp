/*
 * Edits the name and size of a friends' room directly in PhotonController, so the dialog keeps no
 * copy of its own. Open completes a short name, the two handlers write each change back, and
 * ShowRoom redraws the fields from the stored values. CreateRoom then starts the connection with
 * those values and closes the dialog.
 */
#include "game/menus/CreateRoompopUp.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"
#include "game/race/GameController.h"

#include <algorithm>
#include <string>

ENGINE_REGISTER(CreateRoompopUp);

void CreateRoompopUp::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("roomName", &CreateRoompopUp::roomName).Field("roomSizeText", &CreateRoompopUp::roomSizeText);
    b.Method("OnRoomNameEndEdit", &CreateRoompopUp::OnRoomNameEndEdit)
        .Method("OnRoomSize", &CreateRoompopUp::OnRoomSize)
        .Method("CreateRoom", &CreateRoompopUp::CreateRoom)
        .Method("JoinRoom", &CreateRoompopUp::JoinRoom);
}

void CreateRoompopUp::Awake() {
    if (roomName) roomName->onEndEdit.AddListener([this](const std::string&) { OnRoomNameEndEdit(); });
}

void CreateRoompopUp::ShowRoom() {
    PhotonController* photon = PhotonController::Instance();
    if (roomName) roomName->SetTextWithoutNotify(photon->createCustomRoomName);
    if (roomSizeText) roomSizeText->SetText(std::to_string(photon->createCustomRoomSize));
}

bool CreateRoompopUp::Open() {
    PhotonController* photon = PhotonController::Instance();
    // A stored name that is already long enough is kept; an empty one gets five random letters.
    while (photon->createCustomRoomName.size() < kMinName)
        photon->createCustomRoomName += static_cast<char>('a' + engine::Random::Range(0, 25)); // a..y
    ShowRoom();
    return PopUp::Open();
}

void CreateRoompopUp::OnRoomNameEndEdit() {
    PhotonController* photon = PhotonController::Instance();
    // Short input is filled up with zeros: "ab" becomes "ab000" and an empty field becomes
    // "00000".
    std::string name = roomName ? roomName->text() : std::string();
    while (name.size() < kMinName) name += '0';
    photon->createCustomRoomName = name;
    if (roomName) roomName->SetTextWithoutNotify(name);
}

void CreateRoompopUp::OnRoomSize() {
    PhotonController* photon = PhotonController::Instance();
    const int max = PlayerInfo::IsExist() ? PlayerInfo::Instance()->maxRoomSize : 8;
    // Steps up by one and wraps to 3: with a max of 6, size 5 gives 6, then 7 % 7 = 0 is clamped
    // to 3.
    photon->createCustomRoomSize = std::clamp((photon->createCustomRoomSize + 1) % (max + 1), 3, 8);
    ShowRoom();
}

void CreateRoompopUp::CreateRoom() {
    PhotonController* photon = PhotonController::Instance();
    // Read before connecting and written back afterwards with the custom flag, so the chosen size
    // holds whatever the call does to these fields.
    const int size = photon->createCustomRoomSize;
    if (PlayerInfo::IsExist()) PlayerInfo::Instance()->Serrialize(true);
    GameController::Instance()->ConnectToLvlWithFriends(true);
    photon->createCustomRoom = true;
    photon->createCustomRoomSize = size;
    Close();
}
