#include "game/racers/CharAvatar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/race/EnvObject.h"
#include "game/race/FallDownArea.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "engine/net/PhotonView.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/AvatarController.h"

ENGINE_REGISTER(CharAvatar);

void CharAvatar::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("speed", &CharAvatar::speed)
        .Field("lianashift", &CharAvatar::lianashift)
        .Field("lianaXshift", &CharAvatar::lianaXshift);
    b.Method("SendLobbyData", &CharAvatar::SendLobbyData);
}

// The acceptance rules of a death. The racer's state machine replaces the direct state write with its
// DIE request (rag-doll, soul, sounds, the message to the other clients).
bool CharAvatar::DieAction(DeathType deathType) {
    if (characterState == CharacterState::IDLE || characterState == CharacterState::FINISH) return false;
    bool isHit = deathType == DeathType::NONE || deathType == DeathType::JUMP_DEATH;
    if (isHit && (characterState == CharacterState::DIE || isResurecting || IsShielded())) return false;
    lastDeathType = deathType;
    characterState = CharacterState::DIE;
    return true;
}

// The state machine adds the "ReciveSyncRespawnPos" message to all clients; here the point is kept as if
// it had come back.
void CharAvatar::SetLastFallDownArea(FallDownArea* area) {
    lastFallDownArea = area;
    if (IsDrivenHere()) syncRespawnPos = area ? area->GetRespawn(photonID) : engine::Vector3{};
}

void CharAvatar::SetGroundRiched() {
    if (isGroundRiched || isFlying) return;
    isFallDown = false;
    isGroundRiched = true;
    isOnLiana = false;
    RunAction();
}

// The state machine replaces the direct write with its RUN request.
void CharAvatar::RunAction() {
    if (characterState == CharacterState::IDLE || characterState == CharacterState::FINISH) return;
    if (characterState == CharacterState::DIE && !isResurecting) return;
    characterState = CharacterState::RUN;
}

// The shield ability is a child of the racer; abilities fill this in.
bool CharAvatar::IsShielded() const { return false; }

// Animator triggers; the racer's look fills them in.
void CharAvatar::MakeRunAnim() {}
void CharAvatar::MakeJumpAnim() {}
void CharAvatar::MakeFinishRunAnim() {}
void CharAvatar::MakeFinishAnim() {}

// The state machine adds the FINISH request, RUN_END and the booking of the local player's result.
void CharAvatar::SetFinishAction() {
    if (characterState == CharacterState::FINISH) return;
    characterState = CharacterState::FINISH;
    isStartRun = false;
    Level* level = GameController::CurrentLevel();
    if (!level) return;
    finishPlace = level->GetAvailableFinishPlace();
    level->SetIntoFinishPlace(this);
}

// The state machine adds the name panel, the rag-doll and the booking of the local player's result.
void CharAvatar::SetForceFinishAction() {
    if (characterState == CharacterState::FINISH) return;
    isResurecting = false;
    isStartRun = false;
    characterState = CharacterState::FINISH;
    finishPlace = place;
    MakeFinishAnim();
}

// The state machine adds the end of the resurrection look and its END_RESURECT request.
void CharAvatar::EndResurectAction() { isResurecting = false; }

// The position sync of remote racers comes with the racer's movement.
void CharAvatar::DisableMovementSync() {}

engine::ValueList CharAvatar::CreationData(int characterID, bool bot) {
    return {engine::Value(int32_t{characterID}), engine::Value(bot)};
}

bool CharAvatar::IsNetworked() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    return view && view->instantiationId() != -1;
}

int CharAvatar::DriverActor() const {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (!view || view->instantiationId() == -1 || !view->Client()) return 0;
    return view->Client()->ControllerOf(view->viewID());
}

void CharAvatar::Awake() {
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    if (view && view->instantiationId() != -1) {
        // The creation data is a peer's: a malformed one makes a plain racer of the bot look.
        const engine::ValueList& data = view->instantiationData();
        const auto character = data.size() == 2 ? data[0].As<int32_t>() : std::nullopt;
        const auto bot = data.size() == 2 ? data[1].As<bool>() : std::nullopt;
        if (!character || !bot) SmartLogger::LogError("CharAvatar: a racer came with malformed creation data");
        const AvatarController* avatars = AvatarController::Main();
        const int shown = character.value_or(-1);
        const bool known = shown >= -1 && (!avatars || avatars->Count() == 0 || shown < avatars->Count());
        skinCharacterID = known ? shown : -1;
        isBot = bot.value_or(false);
        photonID = isBot ? engine::WrapAdd(view->instantiationId(), kBotIdBase) : view->creatorActorNr();
        isLocalPlayer = !isBot && view->isMine();
    } else {
        photonID = engine::WrapAdd(kBotIdBase, localCount_++);
        isLocalPlayer = !isBot;
    }
    photonLobbyData.characterID = skinCharacterID;
    if (PhotonController* controller = PhotonController::Instance()) {
        transform()->SetParent(controller->transform(), true);
        controller->AddPlayer(this);
    }
}

void CharAvatar::Start() {
    // Only the client that drives a racer speaks for it; the others would be refused anyway.
    const engine::PhotonView* view = engine::PhotonView::Get(this);
    const bool drivenHere = !view || view->isMine();
    if ((isLocalPlayer || isBot) && drivenHere) {
        if (engine::PhotonView* v = engine::PhotonView::Get(this); v && v->Client())
            v->RPCWithArgs("SendLobbyData", engine::RpcTarget::OthersBuffered, photonLobbyData.ToLobbyArgs());
        UsePhotonLobbyData();
    }
}

void CharAvatar::OnDestroy() {
    // The finisher's stand-in on its finish place comes with the racer's finish.
    if (PhotonController::IsExist()) PhotonController::Instance()->RemovePlayer(this);
}

void CharAvatar::SendLobbyData(int deviceName, const std::string& userNameText, int color, int characterID, int trophy,
                               int level, const std::vector<int32_t>& skinParts) {
    if (const engine::NetMessageInfo* info = engine::PhotonView::CurrentMessageInfo()) {
        const engine::PhotonView* view = engine::PhotonView::Get(this);
        const int driver = DriverActor();
        const int creator = view ? view->creatorActorNr() : 0;
        // A buffered record reaches later joiners from its creator, even after the master took the bot over.
        if (info->sender != 0 && info->sender != driver && info->sender != creator) {
            SmartLogger::LogError("CharAvatar: lobby data for racer " + std::to_string(photonID) + " from actor " +
                                  std::to_string(info->sender) + ", who does not drive it; dropped");
            return;
        }
    }
    std::string why;
    auto data =
        PhotonLobbyData::FromLobbyArgs(deviceName, userNameText, color, characterID, trophy, level, skinParts, why);
    if (!data) {
        SmartLogger::LogError("CharAvatar: lobby data for racer " + std::to_string(photonID) + " with " + why +
                              "; dropped");
        return;
    }
    photonLobbyData = std::move(*data);
    UsePhotonLobbyData();
}

void CharAvatar::UsePhotonLobbyData() {
    skinCharacterID = photonLobbyData.characterID;
    wornParts = photonLobbyData.skinParts;
}

engine::ValueList CharAvatar::GetFinishArrayInfo() const {
    return {engine::Value(int32_t{photonID}),   engine::Value(int32_t{Souls}),      engine::Value(int32_t{Gemss}),
            engine::Value(int32_t{totalKills}), engine::Value(int32_t{totalDeath}), engine::Value(raceTime)};
}

void CharAvatar::SetFinishData(int souls, int gems, int deaths, int kills, float time) {
    Souls = souls;
    Gemss = gems;
    totalDeath = deaths;
    totalKills = kills;
    raceTime = time;
    hasFinishData = true;
}

void CharAvatar::RefreshOwnership() {
    if (!isBot) return;
    PhotonController* controller = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    CharAvatar* mine = controller ? controller->myAvatar.get() : nullptr;
    engine::PhotonView* view = engine::PhotonView::Get(this);
    if (!mine || !view || !view->Client() || !IsNetworked()) return;
    const int owner = mine->DriverActor();
    if (owner > 0 && view->ownerId() != owner) view->TransferOwnership(owner);
}
