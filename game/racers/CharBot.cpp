/*
 * Turns sensor reports into jumps and ability use for one racer. Start hangs the sensor set on the
 * racer and points each sensor back at this brain. Most reports then claim jumpBinded for a short
 * time and schedule actions by name, and those actions pass the difficulty gate before they reach
 * the racer. Update runs beside this: it rescues a bot that fell too deep, carries out jumps that
 * wait for the ground, adds ungated random jumps and starts the shooting attempts when an ability
 * appears.
 */
#include "game/racers/CharBot.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/foundation/SmartLogger.h"
#include "game/multiplayer/PhotonController.h"
#include "game/race/GameController.h"
#include "game/race/MainCamera.h"
#include "game/race/Platform.h"
#include "game/racers/BotStimulator.h"
#include "game/racers/CharAvatar.h"
#include "game/racers/StimulatorHolder.h"
#include "game/racers/abilities/Ability.h"

ENGINE_REGISTER(CharBot);

namespace {

using State = CharAvatar::CharacterState;

// Values for the which argument of IsSensor, which treats anything other than TOP and CENTER as
// the bottom sensor.
enum Sensor { TOP, CENTER, BOTTOM };

// The platform kinds a bot jumps on at once or leaves alone; matched by class name, as they belong to the
// synced devices.
bool IsKind(const Platform* platform, const char* className) {
    const engine::ClassInfo* type = engine::ClassInfo::Find(className);
    return type && platform->GetClass().IsSubclassOf(*type);
}

} // namespace

void CharBot::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("shootChance", &CharBot::shootChance)
        .Field("stimulHolder", &CharBot::stimulHolder)
        .Field("maxDifficult", &CharBot::maxDifficult);
    // The timed calls look methods up by these strings, so a method passed to Invoke or
    // CancelInvoke has to be listed here under exactly the name used there.
    b.Method("_jump", &CharBot::_jump)
        .Method("_jumpOnGround", &CharBot::_jumpOnGround)
        .Method("_shoot", &CharBot::_shoot)
        .Method("ClearStimulBind", &CharBot::ClearStimulBind);
}

void CharBot::Start() {
    charAvatar = GetComponent<CharAvatar>();
    // stimulHolder is replaced only when the sensor set loads; a holder already set through the
    // reflected field stays in use otherwise.
    if (engine::GameObject* original = engine::Resources::Load(kStimulsHolder)) {
        engine::GameObject* sensors = engine::Instantiate(original, transform(), true);
        sensors->transform()->SetLocalPosition({0.0f, 0.0f, 0.0f});
        stimulHolder = sensors->GetComponent<StimulatorHolder>();
    }
    if (StimulatorHolder* holder = stimulHolder.get()) {
        for (BotStimulator* s :
             {holder->topStimulator.get(), holder->centerStimulator.get(), holder->bottomStimulator.get()})
            if (s) s->charBot = this;
    } else {
        SmartLogger::LogError(std::string("CharBot: no sensor set \"") + kStimulsHolder +
                              "\"; the bot only jumps at random");
    }
    // The first random jump falls anywhere from 0.5 to 9 seconds, wider than the 3 to 7 seconds
    // drawn later in Update, so bots that start together soon drift apart.
    rndActionDelay = engine::Random::Range(0.5f, 9.0f);
    // The win count is read once, so a win stored later does not change this bot's level.
    difficultLvl = engine::PlayerPrefs::GetInt(GameController::kWinTotalKey, 0);
    if (difficultLvl < 0) {
        SmartLogger::LogError("CharBot: a stored win count below 0 (" + engine::FormatInt(difficultLvl) +
                              ") counts as 0");
        difficultLvl = 0;
    }
}

bool CharBot::IsSensor(const BotStimulator* stimulator, int which) const {
    const StimulatorHolder* holder = stimulHolder.get();
    // A null stimulator has to be turned away here: an unset sensor slot also yields null and
    // would otherwise count as a match.
    if (!holder || !stimulator) return false;
    const BotStimulator* sensor = which == TOP      ? holder->topStimulator.get()
                                  : which == CENTER ? holder->centerStimulator.get()
                                                    : holder->bottomStimulator.get();
    return sensor == stimulator;
}

void CharBot::Bind(Stimuls stimul) {
    jumpBinded = stimul;
    // The earlier release must go before a new one is set. If a platform bind at 0.0 s is taken
    // over by an obstacle at 0.3 s, the old timer would free the obstacle's bind at 0.5 s instead
    // of 0.8 s.
    CancelInvoke("ClearStimulBind");
    Invoke("ClearStimulBind", kBindTime);
}

void CharBot::MaybeAgain(const char* method, float chance, float first, float second) {
    if (!engine::Random::Chance(chance)) return;
    Invoke(method, engine::Random::Range(0, 2) == 0 ? first : second);
}

// ---- sensor reports

void CharBot::ReceiveFallStimul() {
    if (jumpBinded != Stimuls::STIMUL_NONE) return;
    Bind(Stimuls::STIMUL_FALL);
    // With t = 0.2 the bot jumps at 0.2 s, has a 30% chance of a second jump at 0.55 or 0.7 s, and
    // a separate 30% chance of one at 1.5 s. The later ones may fire after the bind has ended, as
    // the bind blocks new reports and not jumps already scheduled.
    const float t = engine::Random::Range(0.0f, 0.5f);
    Invoke("_jump", t);
    MaybeAgain("_jump", 0.3f, t + 0.35f, t + 0.5f);
    if (engine::Random::Chance(0.3f)) Invoke("_jump", 1.5f);
}

void CharBot::ReceiveObstacleStimul(BotStimulator* stimulator, float dst) {
    // An obstacle may take over from a platform reaction, but not from a fall or another obstacle.
    if (jumpBinded != Stimuls::STIMUL_NONE && jumpBinded != Stimuls::STIMUL_PLATFORM) return;
    Bind(Stimuls::STIMUL_OBSTACLE);
    if (IsSensor(stimulator, CENTER)) {
        // An obstacle closer than 0.85 is answered without delay; a farther one waits 0.25 to 0.3
        // s so that the jump does not come too early.
        Invoke("_jump", dst < 0.85f ? 0.0f : engine::Random::Range(0.25f, 0.3f));
        MaybeAgain("_jump", 0.3f, 0.75f, 1.25f);
    } else if (IsSensor(stimulator, BOTTOM)) {
        // This only raises jumpWhenOnGround; Update makes the jump once the racer touches the
        // ground.
        Invoke("_jumpOnGround", 0.0f);
        MaybeAgain("_jumpOnGround", 0.3f, 0.35f, 0.5f);
    }
}

void CharBot::ReceiveEnemyStimul(BotStimulator* stimulator) {
    // A rival is answered only while no bind is held, and the answer takes no bind itself, so an
    // obstacle seen right afterwards still gets its reaction.
    if (jumpBinded != Stimuls::STIMUL_NONE) return;
    if (IsSensor(stimulator, TOP)) {
        Invoke("_jump", 0.0f);
        if (engine::Random::Chance(0.3f)) Invoke("_jump", 0.35f);
        Invoke("_shoot", 0.5f);
    } else if (IsSensor(stimulator, CENTER)) {
        _shoot();
    }
}

void CharBot::ReceivePlatformStimul(BotStimulator* stimulator, engine::Transform* hitPlatform) {
    // Only an obstacle reaction outranks a platform. The remembered platform keeps repeated
    // reports of the same one from stacking jumps; it is forgotten when another platform is
    // reported or the racer dies.
    if (jumpBinded == Stimuls::STIMUL_OBSTACLE || !hitPlatform || cachedHitPlatform.get() == hitPlatform) return;
    cachedHitPlatform = hitPlatform;
    Bind(Stimuls::STIMUL_PLATFORM);
    if (IsSensor(stimulator, TOP))
        ReceiveJumpOnPlatformStimul(hitPlatform, "_jump");
    else if (IsSensor(stimulator, CENTER))
        ReceiveJumpOnPlatformStimul(hitPlatform, "_jumpOnGround");
}

void CharBot::ReceiveJumpOnPlatformStimul(engine::Transform* tr, const std::string& jumpFunctionName) {
    if (!tr) return;
    Platform* platform = tr->gameObject()->GetComponent<Platform>();
    // The reported transform may be a child of the platform object, so one level up is searched as
    // well.
    if (!platform && tr->parent()) platform = tr->parent()->gameObject()->GetComponent<Platform>();
    if (!platform) return;
    if (IsKind(platform, "MovePlatform")) {
        _jump();
    } else if (IsKind(platform, "FallBlock")) {
        // A falling block is left to fall under the bot.
    } else if (IsKind(platform, "Jumper")) {
        _jump();
    } else {
        Invoke(jumpFunctionName, 0.0f);
        if (engine::Random::Chance(0.15f)) Invoke(jumpFunctionName, 0.35f);
    }
}

// ---- actions

void CharBot::_jump() {
    // The gate is drawn anew when the jump falls due, so of two jumps scheduled by one report one
    // may pass and the other be held back.
    if (!IsDifficultAllow()) return;
    if (CharAvatar* racer = charAvatar.get()) racer->JumpAction();
}

void CharBot::_shoot() {
    CharAvatar* racer = charAvatar.get();
    if (!racer) return;
    // A failed draw, or a dead racer, leads to another try after kShootRetry. A successful draw
    // ends the chain, even when there is no ability left to use.
    if (racer->characterState != State::DIE && engine::Random::Chance(shootChance)) {
        if (Ability* ability = racer->myAbility.get()) {
            // An ability the gate holds back is lost all the same: the bot does not keep it for later.
            if (IsDifficultAllow()) ability->MakeAction();
            racer->myAbility = nullptr;
        }
        return;
    }
    Invoke("_shoot", kShootRetry);
}

bool CharBot::IsDifficultAllow() {
    const int d = difficultLvl;
    if (d >= maxDifficult) {
        // The higher chance is written to the field, so it counts from the next _shoot draw
        // onwards; the draw that led here was made with the old value.
        shootChance = 0.5f;
        return true;
    }
    const CharAvatar* racer = charAvatar.get();
    if (!racer) return false;
    const CharAvatar* player = PhotonController::IsExist() ? PhotonController::Instance()->myAvatar.get() : nullptr;
    // Positive only when the player is ahead to the right; a player behind the bot never opens the
    // gate this way.
    if (player && player->transform()->position().x - racer->transform()->position().x > kPlayerLead) return true;
    // Range leaves out its upper end. At level 0 a leading bot draws 0 to 3 and never passes; at
    // level 1 it draws 0 to 5 and passes on 4 or 5, one time in three. Places other than 1 and 4
    // draw from one number more, so at level 0 they pass one time in five, while place 4 passes
    // four times in five at any level.
    const int twice = engine::WrapMul(2, d);
    if (racer->place == 4) return engine::Random::Range(0, 5) != 0;
    if (racer->place == 1) return engine::Random::Range(0, engine::WrapAdd(twice, 4)) > 3;
    return engine::Random::Range(0, engine::WrapAdd(twice, 5)) > 3;
}

// ---- every frame

void CharBot::Update() {
    CharAvatar* racer = charAvatar.get();
    if (!racer) return;
    engine::Transform* t = transform();
    const GameController* game = GameController::IsExist() ? GameController::Instance() : nullptr;
    if (const MainCamera* camera = game ? game->mainCamera.get() : nullptr) {
        engine::Vector3 p = t->position();
        const float railY = camera->GetCameraRailY(p.x);
        // With the rail at y = 2, a bot below -48 is set to y = 7 and keeps its x and z.
        if (p.y < railY - kRescueDepth) t->SetPosition({p.x, railY + kRescueLift, p.z});
    }
    // Death frees the bind at once and cancels its timer, which could otherwise cut short a bind
    // taken after the revival. Jumps already scheduled are not cancelled.
    if (racer->characterState == State::DIE) {
        cachedHitPlatform = nullptr;
        jumpBinded = Stimuls::STIMUL_NONE;
        CancelInvoke("ClearStimulBind");
    }
    if (jumpWhenOnGround && racer->isGroundRiched) {
        _jump();
        // The flag falls even if the gate refused the jump, so each request gets a single attempt.
        jumpWhenOnGround = false;
    }
    rndActionTime += engine::Time::deltaTime();
    if (rndActionTime >= rndActionDelay) {
        rndActionTime = 0.0f;
        rndActionDelay = engine::Random::Range(3.0f, 7.0f);
        // Calls the racer directly and not through _jump, so random jumps happen at every
        // difficulty level.
        racer->JumpAction();
    }
    // isHaveAbility makes this fire once per pickup; further tries come from the retry in _shoot,
    // not from every frame.
    if (!isHaveAbility && racer->myAbility) {
        isHaveAbility = true;
        _shoot();
    }
    // Runs after the block above because _shoot may have used up the ability already; the flag is
    // then ready for the next pickup within the same frame.
    if (isHaveAbility && !racer->myAbility) isHaveAbility = false;
}
