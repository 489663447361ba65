/*
 * Sums and products are formed in 64 bits and clamped to int, so huge counts saturate instead of
 * overflowing. Score feeds the full Partial sum into TimesLevel.
 */
#include "game/racers/RaceScore.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// 45 seconds gives d = 185, capped at 170; 100 gives 130; 20 gives d = 210 and so nothing.
int RaceScore::TimeBonus(int seconds) {
    const int64_t d = 230 - static_cast<int64_t>(seconds);
    if (d > 200 || d < 0) return 0;
    return static_cast<int>(std::min<int64_t>(d, 170));
}

// Places 1, 2 and 3 earn 200, 50 and 22.
int RaceScore::PlaceBonus(int place) {
    if (place < 1) return 0;
    const float p = static_cast<float>(place);
    return static_cast<int>(200.0f / (p * p)); // the quotient truncated toward zero
}

// With 10 souls, 2 gems and 3 kills, step 2 gives 10 + 100 + 75 = 185.
int RaceScore::Partial(int step, int souls, int gems, int kills, int place, int seconds) {
    int64_t sum = souls;
    if (step >= 1) sum += 50 * static_cast<int64_t>(gems);
    if (step >= 2) sum += 25 * static_cast<int64_t>(kills);
    if (step >= 3) sum += PlaceBonus(place);
    if (step >= 4) sum += TimeBonus(seconds);
    return Saturate(sum);
}

int RaceScore::TimesLevel(int sum, int level) { return Saturate(static_cast<int64_t>(sum) * level); }

int RaceScore::Score(int souls, int gems, int kills, int place, int seconds, int level) {
    return TimesLevel(Partial(4, souls, gems, kills, place, seconds), level);
}
