#pragma once

#include "game/foundation/PoolList.h"
#include "game/foundation/PoolObject.h"
#include "game/foundation/Singleton.h"
#include "game/race/Coin.h"

#include <map>
#include <vector>

// The pool type of coins: one per coin template.
class CoinPool : public Pools::PoolObject<Coin> {
    ENGINE_CLASS(CoinPool, Pools::PoolObject<Coin>)
};

// The coins that coin rails lay: one pool per template under "Coins/CoinsHolder", kept under this
// manager's object, and the pools of each coin level. Which template a coin comes from is drawn from the
// shared race noise at a running count, so clients that lay the same coins draw the same templates.
class CoinController : public Singleton<CoinController> {
    ENGINE_CLASS(CoinController, Singleton<CoinController>)

public:
    static constexpr const char* kCoinsHolder = "Coins/CoinsHolder";
    static constexpr int kPoolFill = 3;
    static constexpr int kPoolKeep = 400;

    // Coins handed out since the app started; never reset.
    int localSeed = 0;
    std::vector<engine::Ref<Coin>> coinPrefabs;
    Pools::PoolList<CoinPool, Coin> coinsPools;
    // The pools of each level COIN .. BONUS; gem templates are never listed.
    std::map<Coin::CoinLevel, std::vector<engine::Ref<CoinPool>>> coinsPoolsByCoinlevel;

    // A ready coin of that level from its pools, or none (logged) when the level has no template.
    Coin* GenerateCoin(Coin::CoinLevel coinLevel);
    // Back under this object into the pool of its template.
    void ReturnToPool(Coin* coin);
    // Every coin back, the pools emptied, and whatever is left under this object destroyed.
    void ClearAllCoin();

    // The pool index a noise value n picks among count pools: int(clamp(n × count + 0.5, 0, count − 1)).
    static int PoolIndex(float n, int count);

    void AfterInitInstance() override;
    static void Reflect(engine::ClassBuilder<engine::Component>& b);
};
