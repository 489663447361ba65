/*
 * Turns connection notices into room requests and into PhotonController's offline flag. Awake
 * registers the object as a listener on the net client, and the On... methods act on what that
 * client reports. Reaching the master leads to a named room, to a random room or to no request,
 * and a failed random join leads to creating a room.
 */
#include "game/multiplayer/PhotonEventLestener.h"

#include "engine/core/Reflect.h"
#include "engine/net/NetClient.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/NetworkTest.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/PlayerInfo.h"

ENGINE_REGISTER(PhotonEventLestener);

void PhotonEventLestener::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("AutoConnect", &PhotonEventLestener::AutoConnect);
}

void PhotonEventLestener::Awake() { engine::NetClient::Main().AddListener(this); }

void PhotonEventLestener::Start() { engine::NetClient::Main().SetAutoJoinLobby(false); }

void PhotonEventLestener::OnConnectedToService() { PhotonController::Instance()->SetOfflineMode(false); }

void PhotonEventLestener::OnConnectFailed(int32_t cause) {
    SmartLogger::LogError(std::string("Cause: ") + engine::NetCause::Name(cause));
    PhotonController* photon = PhotonController::Instance();
    if (cause == PhotonController::kTooManyUsers) photon->SetCcuMode(true);
    photon->SetOfflineMode(true); // play goes on in a local room
}

void PhotonEventLestener::OnConnectedToMaster() {
    PhotonController* photon = PhotonController::Instance();
    engine::NetClient& net = engine::NetClient::Main();
    if (photon->createCustomRoom) {
        photon->SetOfflineMode(false);
        // The custom room is hidden from random matching, so other players get in by asking for
        // the same name.
        net.JoinOrCreateRoom(photon->createCustomRoomName,
                             {.maxPlayers = photon->createCustomRoomSize, .isOpen = true, .isVisible = false});
        return;
    }
    const NetworkTest* probe = photon->networkTest.get();
    // In ccu mode a probe that reports no network stops the random join; without a probe the join
    // goes ahead.
    if (photon->ccuMode() && probe && !probe->isNetworkAwailable) return;
    net.JoinRandomRoom();
}

void PhotonEventLestener::OnJoinRandomFailed(int32_t, const std::string&) {
    const PlayerInfo* player = PlayerInfo::Instance();
    // Without a profile the new room holds one player, so nobody else can join it.
    engine::NetClient::Main().CreateRoom(
        "", {.maxPlayers = player ? player->roomSize : 1, .isOpen = true, .isVisible = true});
}
