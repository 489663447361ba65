/*
 * Follows the race on one level and brings it to its end. Awake finds the road generator and the
 * background pool that most other methods rely on, and tells GameController which level is
 * current. Each Update refreshes the three view rectangles, then the racers' places, and then the
 * finish timer if ActivateFinishTimer has started it. That order matters, since the timer's end
 * calls ForceFinishAll, which positions racers by the places just computed. The remaining methods
 * pass requests on to the road, the pool and the coins, and cope with a missing road or pool.
 */
#include "game/race/Level.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/PopUpController.h"
#include "game/foundation/SmartLogger.h"
#include "game/foundation/TimerPopUp.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/CoinController.h"
#include "game/race/BackEnvPool.h"
#include "game/race/EnvObject.h"
#include "game/race/Finish.h"
#include "game/race/FinishBlock.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/race/RaceScreen.h"
#include "game/race/RailCoin.h"
#include "game/race/RoadGenerator.h"
#include "game/racers/CharAvatar.h"

#include <stdexcept>
#include <string>

ENGINE_REGISTER(Level);

void Level::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("isInScene", &Level::isInScene)
        .Field("sceneName", &Level::sceneName)
        .Field("obstaclePeriod", &Level::obstaclePeriod)
        .Field("mapPreview", &Level::mapPreview)
        .Field("_difficult", &Level::_difficult)
        .Field("maxGems", &Level::maxGems);
}

void Level::Awake() {
    roadGenerator = GetComponent<RoadGenerator>();
    backEnvPool = GetComponent<BackEnvPool>();
    GameController::Instance()->SetLevel(this);
}

BackEnvObject* Level::GetBackEnvFromPool(BackEnvObject* prefab) {
    BackEnvPool* pool = backEnvPool.get();
    return pool ? pool->Get(prefab) : nullptr;
}

BackEnvObject* Level::GetRndBackEnv(int group, int seed) {
    BackEnvPool* pool = backEnvPool.get();
    return pool ? pool->Get(group, seed) : nullptr;
}

// Without a pool nothing would take the object back, so it is destroyed instead.
void Level::ReturnBackEnvToPool(BackEnvObject* obj) {
    if (BackEnvPool* pool = backEnvPool.get())
        pool->ReturnToPool(obj);
    else if (obj)
        engine::Object::Destroy(obj->gameObject());
}

float Level::size() const {
    const RoadGenerator* road = roadGenerator.get();
    return road ? road->roadSize : 0.0f;
}

// Both edges count as inside. The rectangle is the one stored by the last Update, not a fresh one.
bool Level::IsInPlayerViewRect(float x) const {
    return playerViewRect.x <= x && x <= playerViewRect.x + playerViewRect.width;
}

// Keys are -x, so the last entry is the racer furthest back: racers at x 30 and 12 have keys -30
// and -12, and the one at 12 is returned.
CharAvatar* Level::GetLastOne() const { return sortedLeaders.empty() ? nullptr : sortedLeaders.rbegin()->second.get(); }

// Widens the bounds by rectExpand on both sides, but leaves the height alone. With rectExpand 5,
// bounds 10 to 30 give x 5 and width 30, so the rectangle covers 5 to 35.
engine::Rect Level::MakeRect(float minX, float minY, float maxX, float maxY) const {
    const RoadGenerator* road = roadGenerator.get();
    if (!road) return {};
    const float e = road->rectExpand;
    return {minX - e, minY, maxX - minX + 2.0f * e, maxY - minY};
}

engine::Rect Level::GetPlayerViewRect() const {
    if (!roadGenerator) return {};
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    if (!photon || photon->players.size() == 0) return MakeRect(0, 0, 0, 0);
    constexpr float kFar = 2147483648.0f; // 2^31: with no racer driven here the rectangle holds nothing
    float minX = kFar, minY = kFar, maxX = -kFar, maxY = -kFar;
    bool any = false;
    photon->ForEachRacer([&](const CharAvatar* racer) {
        // Set before the filter on purpose: if racers exist but none is local or a bot, the
        // inverted bounds are kept and the width comes out hugely negative. Only when no racer was
        // visited at all does the result fall back to a rectangle around the origin.
        any = true;
        // The local player and the bots, whoever owns their network views.
        if (!(racer->isLocalPlayer || racer->isBot)) return;
        // While a racer has a soul object, the view follows the soul and not the body.
        const EnvObject* soul = racer->soulResurect.get();
        const engine::Vector3 p = soul ? soul->transform()->position() : racer->transform()->position();
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    });
    if (!any) return MakeRect(0, 0, 0, 0);
    return MakeRect(minX, minY, maxX, maxY);
}

engine::Rect Level::GetAllPlayersViewRect() const {
    if (!roadGenerator) return {};
    const PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (photon)
        photon->ForEachRacer([&](const CharAvatar* racer) {
            const engine::Vector3 p = racer->transform()->position();
            // The first racer sets the bounds by itself. Starting from the zeros would stretch
            // them to the origin: racers at 40 and 50 must give 40 to 50, not 0 to 50.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
                return;
            }
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        });
    return MakeRect(minX, minY, maxX, maxY);
}

engine::Rect Level::GetLocalPlayerViewRect() const {
    if (!roadGenerator) return {};
    const CharAvatar* me = PhotonController::LocalAvatar();
    if (!me) return MakeRect(0, 0, 0, 0);
    const EnvObject* soul = me->soulResurect.get();
    const engine::Vector3 p = soul ? soul->transform()->position() : me->transform()->position();
    return MakeRect(p.x, p.y, p.x, p.y);
}

void Level::Update() {
    playerViewRect = GetPlayerViewRect();
    allPlayersViewRect = GetAllPlayersViewRect();
    localplayerViewRect = GetLocalPlayerViewRect();
    RankRacers();
    if (finishTimerRunning) RunFinishTimer();
}

// Rebuilds sortedLeaders and every racer's place from the current x positions. With no local racer
// it returns early, and the previous order and places stay.
void Level::RankRacers() {
    if (!PhotonController::LocalAvatar()) return;
    // The map's nodes are taken out and put back under this frame's keys, so ranking allocates nothing.
    while (!sortedLeaders.empty()) spareLeaders_.push_back(sortedLeaders.extract(sortedLeaders.begin()));
    // An equal key replaces the earlier racer, who keeps last frame's place.
    PhotonController::Instance()->ForEachRacer([&](CharAvatar* racer) {
        const float key = -racer->transform()->position().x;
        // No spare node is left when there are more racers than nodes made so far; only then is a
        // new one allocated.
        if (spareLeaders_.empty()) {
            sortedLeaders[key] = racer;
            return;
        }
        auto node = std::move(spareLeaders_.back());
        spareLeaders_.pop_back();
        node.key() = key;
        node.mapped() = racer;
        auto placed = sortedLeaders.insert(std::move(node));
        // When the key is already taken, insert hands the node back. The racer is written into the
        // existing entry and the node is kept for later use.
        if (!placed.inserted) {
            placed.position->second = racer;
            spareLeaders_.push_back(std::move(placed.node));
        }
    });
    // Places from the same order, every racer its own: racers level with each other (stacked at a wall)
    // take the roster's order, so no two share a place, nor a forced finish place after the timer.
    rankedRacers_.clear();
    // Insertion sort, largest x first. The strict comparison stops at an equal x, so ties keep
    // roster order: A at 5, B at 9 and C at 9 end as B, C, A with places 1, 2, 3.
    PhotonController::Instance()->ForEachRacer([&](CharAvatar* racer) {
        const float x = racer->transform()->position().x;
        size_t at = rankedRacers_.size();
        rankedRacers_.push_back(racer);
        for (; at > 0 && rankedRacers_[at - 1]->transform()->position().x < x; --at)
            rankedRacers_[at] = rankedRacers_[at - 1];
        rankedRacers_[at] = racer;
    });
    for (size_t i = 0; i < rankedRacers_.size(); ++i) rankedRacers_[i]->place = static_cast<int>(i) + 1;
}

// Counts down on every frame, even after the local racer has finished, because the racers still
// running must be forced in when time is up. The local racer's state only decides what is shown.
void Level::RunFinishTimer() {
    finishTimer -= engine::Time::deltaTime();
    PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    const CharAvatar* local = PhotonController::LocalAvatar();
    if (local && local->characterState == CharAvatar::CharacterState::FINISH) {
        if (TimerPopUp* popUp = tpp.get()) popUp->Close();
        RaceScreen::StopLevelEndCountdown();
    } else {
        // The flag lets the pop-up open once per countdown; without it every frame below the alarm
        // time would open another.
        if (!isFinishAlarmTimer && finishTimer <= kAlarmTime) {
            isFinishAlarmTimer = true;
            PopUp* shown = PopUpController::Instance()->ShowPopUp(kRaceEndPopUp, true);
            auto* timer = dynamic_cast<TimerPopUp*>(shown);
            // The cast gives null both for a missing pop-up and for one of another type, so one
            // test covers both.
            if (!timer) throw std::runtime_error("Level: \"RaceEndPopUp\" is missing or not a timer pop-up");
            tpp = timer;
            // Takes the time really left, as a long frame can carry the timer below kAlarmTime
            // before this runs.
            timer->time = finishTimer;
        }
        if (finishTimer <= kAlarmTime) {
            // Stays true when there is no racer to ask, so the pop-up closes in that case too.
            bool allFinished = true;
            if (photon)
                photon->ForEachRacer([&](const CharAvatar* r) {
                    if (r->characterState != CharAvatar::CharacterState::FINISH) allFinished = false;
                });
            if (allFinished)
                if (TimerPopUp* popUp = tpp.get()) popUp->Close();
        }
    }
    if (finishTimer <= 0.0f) {
        finishTimer = 0.0f;
        // Cleared before the forced finish so that Update does not run the timer, and with it the
        // forced finish, again.
        finishTimerRunning = false;
        ForceFinishAll();
    }
}

void Level::ForceFinishAll() {
    PhotonController* photon = PhotonController::IsExist() ? PhotonController::Instance() : nullptr;
    if (photon) {
        for (CharAvatar* racer : photon->Racers()) {
            if (!racer || racer->characterState == CharAvatar::CharacterState::FINISH) continue;
            racer->EndResurectAction();
            racer->SetForceFinishAction();
            const engine::Vector3 p = SetIntoFinishPlace(racer);
            // Looked up only after SetIntoFinishPlace, because that call has the road build its
            // finish first.
            const FinishBlock* block = roadGenerator ? roadGenerator->finishBlock.get() : nullptr;
            const Finish* finish = block ? block->finish.get() : nullptr;
            const float startY = finish ? finish->GetStartPos().y : p.y;
            // Sets racers back from the finish by place so they do not stack: place 1 starts 5.5
            // behind, place 4 starts 7.
            const float shift = static_cast<float>(racer->place) * 0.5f + 5.0f;
            racer->transform()->SetPosition({p.x - shift, startY, p.z});
            if (racer->isLocalPlayer && GameController::IsExist())
                if (MainCamera* camera = GameController::Instance()->mainCamera.get()) {
                    // The camera's height is set at once to 3 above the moved racer; its x and z
                    // stay.
                    engine::Vector3 c = camera->transform()->position();
                    camera->transform()->SetPosition({c.x, racer->transform()->position().y + 3.0f, c.z});
                }
        }
    }
    RaceScreen::ShowFinishMenu();
}

// Has the finish built if there is a road, then starts the racer's rail there and returns the
// position PlayRail gives. When road or finish is missing it returns the racer's own position,
// which ForceFinishAll can still use as its base.
engine::Vector3 Level::SetIntoFinishPlace(CharAvatar* charAvatar) {
    // The racer's finish and the finish timer go on past this call: without a finish to run to, the racer
    // stays where it is.
    if (!charAvatar) {
        SmartLogger::LogError("Level: no racer to put on a finish rail");
        return {};
    }
    RoadGenerator* road = roadGenerator.get();
    if (!road) {
        SmartLogger::LogError("Level \"" + gameObject()->name() + "\" has no road to finish racer " +
                              std::to_string(charAvatar->photonID) + " on");
        return charAvatar->transform()->position();
    }
    road->BuildFinish();
    FinishBlock* block = road->finishBlock.get();
    Finish* finish = block ? block->finish.get() : nullptr;
    if (!finish) {
        SmartLogger::LogError("Level \"" + gameObject()->name() + "\": the finish block has no finish for racer " +
                              std::to_string(charAvatar->photonID));
        return charAvatar->transform()->position();
    }
    // The rail index is one less than the finish place, so place 1 asks for index 0.
    return finish->PlayRail(charAvatar, charAvatar->finishPlace - 1);
}

// Only the first call starts the countdown. RunFinishTimer clears finishTimerRunning but leaves
// finishStarted_ set, so a racer finishing after the time is up does not start it again.
void Level::ActivateFinishTimer() {
    if (finishTimerRunning || finishStarted_) return;
    finishStarted_ = true;
    finishTimerRunning = true;
    isFinishAlarmTimer = false;
    finishTimer = kFinishTime;
}

void Level::Clear() {
    if (RoadGenerator* road = roadGenerator.get()) road->Clear();
    if (CoinController::IsExist()) CoinController::Instance()->ClearAllCoin();
}

RoadBlock* Level::GetRndRoad(float rand) const {
    const RoadGenerator* road = roadGenerator.get();
    return road ? road->GetRndRoad(rand) : nullptr;
}

void Level::AttachToRoadHolder(engine::Transform* otherTransform) {
    RoadGenerator* road = roadGenerator.get();
    engine::GameObject* holder = road ? road->roadPoolHolder.get() : nullptr;
    if (otherTransform && holder) otherTransform->SetParent(holder->transform(), true);
}

// Swaps in railCoin as the road's last rail and hands the earlier one back through lastRail, so
// the caller can link the two. The old value must be read first, or the caller would get its own
// rail back. Without a road the result is null and railCoin is not recorded.
void Level::SetLastRail(RailCoin* railCoin, RailCoin*& lastRail) {
    RoadGenerator* road = roadGenerator.get();
    if (!road) {
        lastRail = nullptr;
        return;
    }
    lastRail = road->lastRail.get();
    road->lastRail = railCoin;
}
