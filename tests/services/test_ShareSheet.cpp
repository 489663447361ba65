// The share sheet: only an existing picture at an absolute path is shared; the viewer gets the file as
// its one argument, and each accepted request is recorded with its title.
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/services/ShareSheet.h"
#include "tests/prefs/PrefsTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace engine;

namespace {

// Starts each test with one existing picture and no recorded requests. The launcher, the request
// list and the viewer setting are shared by the whole process, so TearDown puts them back.
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        ShareSheet::ClearRequests();
        // Three bytes of text are enough here: acceptance does not depend on real image data.
        std::ofstream(folder.File("screen.png")) << "png";
    }
    void TearDown() override {
        // The launchers installed by the tests capture locals by reference, so they must not
        // remain after the test body has ended.
        ShareSheet::SetLauncher(nullptr);
        ShareSheet::ClearRequests();
        Settings::Remove("share.viewer");
        Log::SetEcho(true);
    }
    PrefsTestFolder folder;
};

TEST_F(ShareSheetTest, HandsTheFileAloneToTheViewerAndRecordsTheTitle) {
    std::string program, argument;
    ShareSheet::SetLauncher([&](const std::string& p, const std::string& a) {
        program = p;
        argument = a;
        return true;
    });
    // Quotes and shell characters in the title show that it is recorded unchanged and kept out of
    // the launch.
    const std::string title = "Beat me; rm -rf / \"now\"";
    EXPECT_TRUE(ShareSheet::Share(folder.File("screen.png"), title));
    EXPECT_EQ(program, "/usr/bin/xdg-open");
    EXPECT_EQ(argument, folder.File("screen.png")) << "the title never reaches the program";
    ASSERT_EQ(ShareSheet::requests().size(), 1u);
    EXPECT_EQ(ShareSheet::requests()[0].title, title);
}

TEST_F(ShareSheetTest, RefusesWhatIsNotAnExistingPictureOrAViewerThatDoesNotStart) {
    // The launcher would accept at this point, so the refusals below come from the path checks;
    // started staying at 0 proves it was not called.
    int started = 0;
    bool ok = true;
    ShareSheet::SetLauncher([&](const std::string&, const std::string&) {
        ++started;
        return ok;
    });
    EXPECT_FALSE(ShareSheet::Share("screen.png", "t")) << "relative";
    EXPECT_FALSE(ShareSheet::Share(folder.File("missing.png"), "t"));
    EXPECT_FALSE(ShareSheet::Share(folder.Path(), "t")) << "a folder";
    EXPECT_FALSE(ShareSheet::Share("", "t"));
    EXPECT_EQ(started, 0);
    Settings::Set("share.viewer", "xdg-open");
    EXPECT_FALSE(ShareSheet::Share(folder.File("screen.png"), "t")) << "the viewer must be an absolute path";
    Settings::Remove("share.viewer");
    // Now the path and viewer pass, but the launcher reports failure. Share returns false, logs it
    // and records no request.
    ok = false;
    EXPECT_FALSE(ShareSheet::Share(folder.File("screen.png"), "t"));
    EXPECT_TRUE(Log::Contains("could not start"));
    EXPECT_TRUE(ShareSheet::requests().empty());
}

} // namespace
