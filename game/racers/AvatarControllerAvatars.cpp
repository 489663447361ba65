// The character list's race avatars, defined beside the racer they make.
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetObjects.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/profile/AvatarController.h"
#include "game/racers/CharAvatar.h"

#include <string_view>

namespace {

// A template name as a peer may give it: one plain word of the holder, never a path of its own.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// The character a (mod n, with its sign) names in the holder, -1 for the bot.
int HolderIndex(int characterID, int n) { return characterID % n; }

} // namespace

std::string AvatarController::GenAvatarPath(int characterID) const {
    const int n = Count();
    if (n == 0) return {};
    const int i = HolderIndex(characterID, n);
    return std::string(kAvatarsHolder) + (i < 0 ? std::string(kBotName) : charAvatars[static_cast<size_t>(i)].name);
}

bool AvatarController::AvatarOfPath(const std::string& path, int& characterID) const {
    const std::string_view holder = kAvatarsHolder;
    if (path.size() <= holder.size() || path.compare(0, holder.size(), holder) != 0) return false;
    const std::string name = path.substr(holder.size());
    if (!IsPlainName(name)) return false;
    if (name == kBotName) {
        characterID = -1;
        return true;
    }
    const int id = GenAvatarID(name);
    if (id < 0) return false;
    characterID = id;
    return true;
}

namespace {

CharAvatar* MakeAvatar(AvatarController& list, int characterID, bool isBot, bool ofRoom) {
    const std::string path = list.GenAvatarPath(characterID);
    if (path.empty()) {
        SmartLogger::LogError("AvatarController: no characters to make racer " + std::to_string(characterID) + " of");
        return nullptr;
    }
    const int n = list.Count();
    const int i = HolderIndex(characterID, n);
    engine::NetClient& net = engine::NetClient::Main();
    if (net.InRoom()) {
        const engine::ValueList data = CharAvatar::CreationData(isBot);
        engine::GameObject* made = ofRoom ? engine::NetObjects::InstantiateRoomObject(path, {}, {}, 0, data)
                                          : engine::NetObjects::Instantiate(path, {}, {}, 0, data);
        if (CharAvatar* racer = made ? made->GetComponent<CharAvatar>() : nullptr) return racer;
    }
    // No room (or the room would not make it): a racer of this client alone.
    if (i < 0 && !(i == -1 && isBot))
        SmartLogger::LogError("AvatarController: character " + std::to_string(characterID) +
                              " is no character; the racer gets the bot's look");
    engine::GameObject* original = engine::Resources::Load(path);
    if (!original) {
        SmartLogger::LogError("AvatarController: no racer template '" + path + "'");
        return nullptr;
    }
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    engine::GameObject* made = engine::Instantiate(original, {}, {}, nullptr, [&](engine::GameObject* copy) {
        if (CharAvatar* racer = copy->GetComponent<CharAvatar>()) {
            racer->isBot = isBot;
            // A bot publishes its own record, which the roster gives it.
            if (photon && !isBot) racer->photonLobbyData = photon->photonLobbyData;
            racer->skinCharacterID = i < 0 ? -1 : i;
        }
    });
    CharAvatar* racer = made ? made->GetComponent<CharAvatar>() : nullptr;
    if (!racer) SmartLogger::LogError("AvatarController: template '" + path + "' is no racer");
    return racer;
}

} // namespace

CharAvatar* AvatarController::GenAvatarByID(int characterID, bool isBot) {
    return MakeAvatar(*this, characterID, isBot, false);
}

CharAvatar* AvatarController::GenAvatarByNameSceneInstantinate(int characterID) {
    return MakeAvatar(*this, characterID, true, true);
}
