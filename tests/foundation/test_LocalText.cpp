/*
 * Covers the two ways a label gets translated: a text widget that treats every text it is given as
 * a key, and a wrapper component that translates a plain text widget or text mesh once, when it
 * starts. Both take strings and fonts from the localization manager, which reads a small string
 * file from a temporary content folder. Labels are built as templates from JSON and then
 * instantiated, the way the game makes them.
 */
#include "game/foundation/LocalText.h"
#include "game/foundation/LocalTextWrap.h"
#include "game/foundation/LocalizationController.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/ui/TextMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "tests/support/GameReset.h"

namespace {

class LocalTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() / ("runner-localtext-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "StreamingAssets/Localization");
        std::ofstream(dir_ / "StreamingAssets/Localization/Localization.xml") << "HELLO = Hello\nBYE = Bye\n";
        ::setenv("RUNNER_CONTENT_DIR", dir_.c_str(), 1);
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
        // The manager comes last because the string file, the content folder and the locale must
        // be in place when it loads.
        loc = LocalizationController::Instance();
        loc->fontsRelate["Base"] = "Cyrillic";
    }
    void TearDown() override {
        Reset();
        // The log echo belongs to the whole process, so it is switched back on for later tests.
        engine::Log::SetEcho(true);
        ::unsetenv("RUNNER_CONTENT_DIR");
        ::unsetenv("LC_ALL");
        std::filesystem::remove_all(dir_);
    }
    static void Reset() { testsupport::ResetGameWorldQuietly(); }
    // A live copy of a template whose text widget of the given class carries the text, in the font "Base".
    static engine::GameObject* Made(const char* type, const char* text, bool wrap = false) {
        engine::Json j = {{"name", "Label"}, {"components", {{{"type", type}, {"text", text}, {"font", "Base"}}}}};
        if (wrap) j["components"].push_back({{"type", "LocalTextWrap"}});
        engine::GameObject* t = engine::ObjectLoader::BuildTemplate(j, "test");
        return engine::Instantiate(t);
    }

    LocalizationController* loc = nullptr;
    std::filesystem::path dir_;
};

TEST_F(LocalTextTest, ShowsTheTranslationOfItsKey) {
    auto* t = Made("LocalText", "HELLO")->GetComponent<LocalText>();
    EXPECT_EQ(t->shownText(), "Hello") << "the template's text is the key";
    EXPECT_EQ(t->font(), "Cyrillic");
    EXPECT_EQ(t->text(), "Hello");
    // The widget keeps the key apart from the shown text, which is what lets a copy be translated
    // again.
    EXPECT_EQ(t->cachedTxt, "HELLO");

    t->SetText("BYE");
    EXPECT_EQ(t->text(), "Bye");
    t->SetText("NO_SUCH_KEY");
    // A key without an entry is shown as it is, unlike an empty key, which changes nothing.
    EXPECT_EQ(t->text(), "NO_SUCH_KEY");
    t->SetText("BYE");
    t->SetText("");
    EXPECT_EQ(t->text(), "Bye") << "an empty key leaves the shown text";

    // A copy of a live widget starts from its key, not from what it shows.
    t->SetText("HELLO");
    auto* copy = engine::Instantiate(t);
    EXPECT_EQ(copy->cachedTxt, "HELLO");
    EXPECT_EQ(copy->text(), "Hello");

    // Once the manager is gone (the game quits) texts stay as they are.
    engine::Object::DestroyImmediate(loc->gameObject());
    t->SetText("BYE");
    EXPECT_EQ(t->text(), "Hello");
}

TEST_F(LocalTextTest, TheWrapperTranslatesItsTextWidgetOnce) {
    engine::GameObject* go = Made("Text", "BYE", true);
    auto* t = go->GetComponent<engine::Text>();
    EXPECT_EQ(t->text(), "Bye");
    EXPECT_EQ(t->font(), "Cyrillic");
    t->SetText("HELLO");
    EXPECT_EQ(t->text(), "HELLO") << "later texts are not translated";

    engine::Json bare = {{"name", "Bare"}, {"components", {{{"type", "LocalTextWrap"}}}}};
    engine::Instantiate(engine::ObjectLoader::BuildTemplate(bare, "test"));
    // With neither kind of text widget beside it, the wrapper only logs.
    EXPECT_TRUE(engine::Log::Contains("LocalTextWrap: Can't find Text or TextMesh Component"));
}

TEST_F(LocalTextTest, TheWrapperTranslatesATextMeshAndKeepsItsFont) {
    std::ofstream(dir_ / "StreamingAssets/Localization/Localization_German.xml") << "HELLO = Hallo\n";
    for (auto [locale, shown] : {std::pair{"en_US.UTF-8", "Hello"}, std::pair{"de_DE.UTF-8", "Hallo"}}) {
        // The manager from SetUp has already loaded English. Only a new one, made after the locale
        // changes, picks up the German file.
        Reset();
        ::setenv("LC_ALL", locale, 1);
        LocalizationController::Instance()->fontsRelate["Base"] = "Cyrillic";
        auto* mesh = Made("TextMesh", "HELLO", true)->GetComponent<engine::TextMesh>();
        EXPECT_EQ(mesh->text, shown) << locale;
        // "Base" does have a replacement here, as the Text case above shows, but a mesh gets only
        // the translated string.
        EXPECT_EQ(mesh->font, "Base") << locale;
        EXPECT_EQ(mesh->GetComponent<LocalTextWrap>()->textMeshComponent, mesh);
    }
}

} // namespace
