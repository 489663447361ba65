/*
 * Shapes runs of coins: GetPatern picks a shared instance and sets its range, then YShift raises
 * each point and returns false once the run is over. Asking for the same pattern again overwrites
 * the range of a run still in progress.
 */
#include "game/race/CoinPatern.h"

#include "game/race/CoinLinePatern.h"
#include "game/race/CoinStepsPatern.h"
#include "game/race/CoinWavePatern.h"
#include "engine/core/Numbers.h"

#include <cmath>
#include <numbers>

void CoinPatern::ComputePeriodData(float begin, float f, int n) {
    factor = f;
    periods = n;
    beginPeriodPoint = begin;
    endPeriodPoint = begin + static_cast<float>(n) * f;
}

const std::array<CoinPatern*, CoinPatern::kPaternCount>& CoinPatern::CoinPaternArray() {
    // Made once and kept for the process, as every rail shares them.
    static CoinLinePatern line;
    static CoinWavePatern wave;
    static CoinStepsPatern steps(3);
    static const std::array<CoinPatern*, kPaternCount> all{&line, &wave, &steps};
    return all;
}

CoinPatern* CoinPatern::GetPatern(int paternID, float begin, float f, int n) {
    int index = paternID % kPaternCount;
    // The remainder keeps the sign of a negative id: -1 becomes 2, the steps.
    if (index < 0) index += kPaternCount;
    CoinPatern* patern = CoinPaternArray()[static_cast<size_t>(index)];
    patern->ComputePeriodData(begin, f, n);
    return patern;
}

// ---- the straight run

void CoinLinePatern::ComputePeriodData(float begin, float f, int n) {
    CoinPatern::ComputePeriodData(begin, f, n);
    endPeriodPoint = begin + lineSize * f * static_cast<float>(n);
}

bool CoinLinePatern::YShift(engine::Vector3& p, float) { return p.x <= endPeriodPoint; }

// ---- the wave

void CoinWavePatern::ComputePeriodData(float begin, float f, int n) {
    CoinPatern::ComputePeriodData(begin, f, n);
    // The absolute sine repeats every pi / f, so a period is one arch. YShift needs the same f, or
    // the arches miss this end.
    endPeriodPoint = begin + (std::numbers::pi_v<float> / f) * static_cast<float>(n);
    prevY = 0.0f;
}

bool CoinWavePatern::YShift(engine::Vector3& p, float f) {
    const float s = std::fabs(std::sin((p.x - beginPeriodPoint) * f));
    p.y += s;
    // Past the end the run continues while the arch falls and stops at the first point that is no
    // lower, so it finishes near the ground. This relies on points coming in order of rising x.
    if (p.x > endPeriodPoint && s >= prevY) return false;
    prevY = s;
    return true;
}

// ---- the steps

bool CoinStepsPatern::YShift(engine::Vector3& p, float) {
    const float cycle = static_cast<float>(steps) * 3.0f;
    // With 3 steps the cycle is 9: an offset of 4.6 truncates to 4, 4 % 3 is 1, and the coin rises
    // by 0.5.
    const int step = engine::TruncToInt(std::fmod(p.x - beginPeriodPoint, cycle));
    const int n = steps > 0 ? step % steps : 0;
    p.y += 0.5f * static_cast<float>(n);
    return p.x <= endPeriodPoint;
}
