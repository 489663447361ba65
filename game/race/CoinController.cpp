/*
 * Loads the coin templates, gives them pools and lists those pools by level. GenerateCoin draws
 * from the level lists, while ReturnToPool finds the pool from the coin itself and needs no level.
 * The draws depend on localSeed, so the order and number of GenerateCoin calls decide which
 * templates appear.
 */
#include "game/race/CoinController.h"

#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/foundation/PseodoRandom.h"
#include "game/foundation/SmartLogger.h"

#include <algorithm>

ENGINE_REGISTER(CoinPool);
ENGINE_REGISTER(CoinController);

void CoinController::Reflect(engine::ClassBuilder<engine::Component>&) {}

void CoinController::AfterInitInstance() {
    std::vector<Coin*> templates = engine::Resources::LoadAll<Coin>(kCoinsHolder);
    coinPrefabs.assign(templates.begin(), templates.end());
    coinsPools = Pools::PoolList<CoinPool, Coin>(templates, gameObject(), kPoolFill, kPoolKeep);
    coinsPoolsByCoinlevel.clear();
    // Each level gets a list, even if it stays empty; a request for GEMS therefore ends in the
    // logged error.
    for (int level = 0; level <= static_cast<int>(Coin::CoinLevel::GEMS); ++level)
        coinsPoolsByCoinlevel[static_cast<Coin::CoinLevel>(level)];
    for (Coin* prefab : templates) {
        if (prefab->coinLevel == Coin::CoinLevel::GEMS || prefab->coinLevel == Coin::CoinLevel::END) continue;
        if (CoinPool* pool = coinsPools.GetPoolByPrefab(prefab))
            coinsPoolsByCoinlevel[prefab->coinLevel].emplace_back(pool);
    }
}

int CoinController::PoolIndex(float n, int count) {
    // With 3 pools, n 0.1 gives 0.8 and index 0, 0.2 gives 1.1 and index 1, and 0.9 gives 3.2,
    // clamped to 2. The half shift favours the last pool, which takes every n from 0.5 up. The
    // count must be at least 1, which GenerateCoin ensures by refusing an empty list.
    const float at = std::clamp(n * static_cast<float>(count) + 0.5f, 0.0f, static_cast<float>(count - 1));
    return engine::TruncToInt(at);
}

Coin* CoinController::GenerateCoin(Coin::CoinLevel coinLevel) {
    auto it = coinsPoolsByCoinlevel.find(coinLevel);
    if (it == coinsPoolsByCoinlevel.end() || it->second.empty()) {
        SmartLogger::LogError("CoinController: no coin template of level " +
                              std::string(engine::EnumToString(coinLevel)) + " under \"" + kCoinsHolder + "\"");
        return nullptr;
    }
    const std::vector<engine::Ref<CoinPool>>& pools = it->second;
    const int seed = localSeed;
    // Advances before the pool is asked, so a draw that yields no coin still uses up its number.
    localSeed = engine::WrapAdd(localSeed, 1);
    const float n = static_cast<float>(PseodoRandom::NoiseX01(seed, PseodoRandom::SeedID::SEED_COIN));
    CoinPool* pool = pools[static_cast<size_t>(PoolIndex(n, static_cast<int>(pools.size())))].get();
    Coin* coin = pool ? pool->GetObject(transform()) : nullptr;
    if (!coin) return nullptr;
    // Sets the FROM_POOL flag that later routes the coin back to this controller.
    coin->PrepareCoin();
    return coin;
}

void CoinController::ReturnToPool(Coin* coin) {
    if (!coin) return;
    coin->transform()->SetParent(transform(), true);
    coin->SetEnabled(true);
    if (CoinPool* pool = coinsPools.GetPoolByObject(coin))
        pool->AddToPool(coin);
    else
        engine::Object::Destroy(coin->gameObject());
}

namespace {
// Gathers the coins first, so callers can return or destroy them without altering the child list
// during the walk.
std::vector<Coin*> ActiveCoinsUnder(engine::Transform* t) {
    std::vector<Coin*> out;
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf() || child->IsDestroyPending()) continue;
        if (Coin* coin = child->GetComponent<Coin>()) out.push_back(coin);
    }
    return out;
}
} // namespace

void CoinController::ClearAllCoin() {
    for (Coin* coin : ActiveCoinsUnder(transform())) coin->ReturnToPool();
    coinsPools.Clear();
    // Coins the first pass has already marked for destruction are not listed again.
    for (Coin* coin : ActiveCoinsUnder(transform())) engine::Object::Destroy(coin->gameObject());
}
