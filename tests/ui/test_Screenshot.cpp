#include "MenuPanel.h"
#include "UIFixture.h"
#include "tests/support/ReferenceImage.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

// The test menu (title, counters, tabs, a progress bar, a scrolling row of cards with prices and icons,
// big buttons) drawn headless looks as it did when the reference was approved.
// RUNNER_UPDATE_REFERENCE=1 writes a new reference.
TEST_F(UIFixture, MenuPanelMatchesReference) {
    Screen::SetResolution(1280, 720);
    BuildMenuPanel();
    Frames(3);
    Texture2D shot = Shot();
    ASSERT_EQ(shot.width(), 1280);
    EXPECT_FALSE(Log::Contains("")) << "the menu builds and draws without errors";
    testsupport::ExpectMatchesReference(shot, "tests/ui/reference/menu_panel.png", "ui_menu_panel.png");
}
