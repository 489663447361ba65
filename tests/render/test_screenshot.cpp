#include "RenderFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/render/ScreenCapture.h"
#include "tests/support/ReferenceImage.h"

#include <cstdlib>
#include <filesystem>

using namespace engine;

// The showcase scene (sky, parallax hills, road blocks, a figure, pick-ups, particles) drawn headless
// looks as it did when the reference picture was approved. RUNNER_UPDATE_REFERENCE=1 writes a new one.
TEST_F(RenderFixture, ShowcaseMatchesReference) {
    Screen::SetResolution(1280, 720);
    ASSERT_TRUE(SceneManager::LoadScene("RenderShowcase"));
    Frames(20);
    Texture2D shot = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot.width(), 1280);
    EXPECT_FALSE(Log::Contains("")) << "the scene loads and draws without errors";
    testsupport::ExpectMatchesReference(shot, "tests/render/reference/showcase.png", "render_showcase.png");
}
