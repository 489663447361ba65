#pragma once

#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsListener.h"
#include "game/race/EnvObject.h"

class CharAvatar;

// A soul coin: spins in place, pays its cost in souls to whichever racer touches it and shows up again
// 0.75 s later. Coins are local on every client; each client pays whichever copy of a racer touches them.
// Behind the local player's view a coin freezes (no per-frame work) and a magnet collects it at once.
class Coin : public EnvObject, public engine::PhysicsListener {
    ENGINE_CLASS(Coin, EnvObject)

public:
    enum class CoinLevel { COIN = 0, COIN_BIG1, COIN_BIG2, BONUS, GEMS, END };
    // Where a coin came from; flags are only ever added.
    enum State : int { EMPTY = 0, FROM_POOL = 1, SPAWNED = 2 };
    struct CoinFollow {
        engine::Ref<CharAvatar> followTo;
        engine::Vector3 cachedlocalPos;
        float lerp = 0.01f;
    };

    static constexpr float kShowUpDelay = 0.75f;
    // Spin phase per unit of x, shared by every coin.
    static inline float distanceRotFactor = 50.0f;

    CoinLevel coinLevel = CoinLevel::COIN; // set on the template
    // What spins: the coin's face, so its round trigger stays round; the coin itself without one.
    engine::Ref<engine::Transform> face;
    float rotateFactor = 120.0f; // degrees per second
    int cost = 1;                // souls (gems for a gem) per pick-up
    float spawnedX = 0.0f;
    float time = 0.0f;
    CoinFollow coinFollow;
    bool isFollowing = false;
    bool boostPerformance = false;
    int coinState = EMPTY;

    Coin::CoinLevel GetCoinLevel() const { return coinLevel; }

    void Spawn(int seed) override;
    void Clear() override;
    void CheckDisabler() override;
    void ReturnToPool() override;
    virtual void ShowUpPickedCoin();

    // Pays the racer and hides until "ShowUpPickedCoin".
    virtual void TriggerCollect(CharAvatar* charAvatar);
    // The magnet's touch: a frozen coin is collected at once, any other flies to the racer.
    void FollowToPlayer(CharAvatar* followTo);
    void PrepareCoin();
    void FreeResources() { ReturnToPool(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    // The racer behind a collider: its marker's racer, or the racer on an object tagged "Player".
    static CharAvatar* RacerOf(engine::Collider2D* other);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

protected:
    // What becoming active does; a gem has its own.
    virtual void Activated();
    void StopFollowing();
    // Set while "ShowUpPickedCoin" re-activates the coin, which keeps its frozen flag.
    bool showingUp_ = false;
};

ENGINE_ENUM_NAMES(Coin::CoinLevel, {Coin::CoinLevel::COIN, "COIN"}, {Coin::CoinLevel::COIN_BIG1, "COIN_BIG1"},
                  {Coin::CoinLevel::COIN_BIG2, "COIN_BIG2"}, {Coin::CoinLevel::BONUS, "BONUS"},
                  {Coin::CoinLevel::GEMS, "GEMS"}, {Coin::CoinLevel::END, "END"});
