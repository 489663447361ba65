#include "MenuPanel.h"
#include "UIFixture.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

std::string ReferencePath() { return std::string(RUNNER_SOURCE_DIR) + "/tests/ui/reference/menu_panel.png"; }

struct Difference {
    double meanAbs = 0;  // mean absolute channel difference, 0..255
    double farShare = 0; // share of pixels with some channel off by more than 48
};

Difference Compare(const Texture2D& a, const Texture2D& b) {
    if (a.width() != b.width() || a.height() != b.height()) return {255, 1};
    double sum = 0;
    size_t far = 0, n = static_cast<size_t>(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Color32 p = a.GetPixel32(x, y), q = b.GetPixel32(x, y);
            const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
            sum += dr + dg + db;
            if (std::max({dr, dg, db}) > 48) ++far;
        }
    return {sum / (3.0 * n), static_cast<double>(far) / n};
}

} // namespace

// The test menu (title, counters, tabs, a progress bar, a scrolling row of cards with prices and icons,
// big buttons) drawn headless looks as it did when the reference was approved.
// RUNNER_UPDATE_REFERENCE=1 writes a new reference.
TEST_F(UIFixture, MenuPanelMatchesReference) {
    Screen::SetResolution(1280, 720);
    BuildMenuPanel();
    Frames(3);
    Texture2D shot = Shot();
    ASSERT_EQ(shot.width(), 1280);
    const std::string out = (std::filesystem::current_path() / "ui_menu_panel.png").string();
    ASSERT_TRUE(shot.SavePNG(out));
    EXPECT_FALSE(Log::Contains("")) << "the menu builds and draws without errors";

    if (std::getenv("RUNNER_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(std::filesystem::path(ReferencePath()).parent_path());
        ASSERT_TRUE(shot.SavePNG(ReferencePath()));
        GTEST_SKIP() << "reference written to " << ReferencePath();
    }
    Texture2D reference;
    ASSERT_TRUE(reference.LoadFile(ReferencePath())) << "no reference picture; see " << out;
    const Difference d = Compare(shot, reference);
    // Loose enough for another compiler's rounding, tight enough that a lost icon or a shifted card fails.
    EXPECT_LT(d.meanAbs, 0.5) << "see " << out;
    EXPECT_LT(d.farShare, 0.001) << "see " << out;
}
