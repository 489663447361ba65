/*
 * Ranks a part's price into a tier from 0 to 3.
 */
#include "game/profile/SkinPartInfo.h"

#include <cstdint>

int SkinPartInfo::CostLvlForPrice(int souls, int gems) {
    // 64 bits, because 350 x gems overflows an int above 6,135,667 gems.
    int64_t v = static_cast<int64_t>(souls) + 350 * static_cast<int64_t>(gems);
    if (v <= 1000) return gems > 0 ? 1 : 0;
    if (v <= 4500) return 1;
    if (v <= 8000) return 2;
    return 3;
}

void SkinPartInfo::MakeCostLvl() { costLvl = CostLvlForPrice(shopInfo.souls, shopInfo.gemsBoost); }
