#include "game/race/Gems.h"

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/net/NetClient.h"
#include "game/foundation/SmartLogger.h"
#include "game/race/GameController.h"
#include "game/race/Level.h"
#include "game/racers/CharAvatar.h"

ENGINE_REGISTER(Gems);

void Gems::Reflect(engine::ClassBuilder<engine::Component>&) {}

std::string Gems::TakenKey(float x) {
    const float tenths = x * 10.0f;
    return kTakenPrefix + engine::FormatInt(engine::TruncToInt(tenths));
}

void Gems::Activated() {
    CancelInvoke();
    SetAutoDestroy(true);
    const engine::NetRoom* room = engine::NetClient::Main().CurrentRoom();
    if (!room) return;
    const engine::ValueTable& props = room->CustomProperties();
    // A gem taken anywhere in the room stays hidden; it still counts among the gems that appeared.
    if (props.find(TakenKey(transform()->position().x)) != props.end()) gameObject()->SetActive(false);
    auto live = props.find(kLiveGemProperty);
    if (live == props.end()) return;
    // The live gem is the master's choice; from anyone else it counts as not chosen yet.
    const int32_t setter = room->PropertySetter(kLiveGemProperty);
    if (setter != 0 && setter != room->MasterActor()) {
        SmartLogger::LogError("Gems: \"GA\" set by actor " + engine::FormatInt(setter) +
                              ", who is not the master; ignored");
        return;
    }
    // A value that is no 32-bit index matches no gem: every later gem of the race hides.
    const int onlyID = live->second.As<int32_t>().value_or(-1);
    Level* level = GameController::CurrentLevel();
    SmartLogger::Log("gemsID=" + engine::FormatInt(level ? level->gemsAppearCount : 0) +
                     " onlyID=" + engine::FormatInt(onlyID));
    if (!level) return;
    const int index = level->gemsAppearCount;
    level->gemsAppearCount = engine::WrapAdd(level->gemsAppearCount, 1);
    if (index != onlyID) gameObject()->SetActive(false);
}

void Gems::TriggerCollect(CharAvatar* charAvatar) {
    if (!charAvatar) return;
    charAvatar->AddGems(cost);
    hideGemsThrowNetwork();
    gameObject()->SetActive(false);
}

void Gems::hideGemsThrowNetwork() {
    engine::NetClient& net = engine::NetClient::Main();
    if (!net.InRoom()) return;
    net.SetRoomProperties({{TakenKey(transform()->position().x), engine::Value(int32_t{1})}});
}
