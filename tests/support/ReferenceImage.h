#pragma once

// Compares a headless picture with the approved one checked in beside its tests.

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

struct ImageDifference {
    double meanAbs = 0;  // mean absolute channel difference, 0..255
    double farShare = 0; // share of pixels with a channel off by more than 48
};

inline ImageDifference Compare(const engine::Texture2D& a, const engine::Texture2D& b) {
    if (a.width() != b.width() || a.height() != b.height()) return {255, 1};
    double sum = 0;
    size_t far = 0;
    const size_t n = static_cast<size_t>(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const engine::Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
            const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
            sum += dr + dg + db;
            if (std::max({dr, dg, db}) > 48) ++far;
        }
    return {sum / (3.0 * n), static_cast<double>(far) / n};
}

// Saves the shot as <working folder>/<outName> and checks it against <source tree>/<reference>.
// The tolerance is loose enough for another compiler's rounding and tight enough that a lost coin,
// icon or button (about 0.2 % of the picture) fails. RUNNER_UPDATE_REFERENCE=1 writes the shot as
// the new reference and skips the comparison.
inline void ExpectMatchesReference(const engine::Texture2D& shot, const std::string& reference,
                                   const std::string& outName) {
    const std::string path = std::string(RUNNER_SOURCE_DIR) + "/" + reference;
    const std::string out = (std::filesystem::current_path() / outName).string();
    ASSERT_TRUE(shot.SavePNG(out));
    if (std::getenv("RUNNER_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(shot.SavePNG(path));
        GTEST_SKIP() << "reference written to " << path;
    }
    engine::Texture2D expected;
    ASSERT_TRUE(expected.LoadFile(path)) << "no reference picture; see " << out;
    const ImageDifference d = Compare(shot, expected);
    EXPECT_LT(d.meanAbs, 0.5) << "see " << out;
    EXPECT_LT(d.farShare, 0.001) << "see " << out;
}

} // namespace testsupport
