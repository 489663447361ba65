/*
 * Checks how the localization manager picks a string file, decodes and parses it, and looks up
 * strings and fonts. Most tests write files into a temporary content folder and start the
 * singleton under a chosen locale, since the language is settled at that point. The manager loads
 * one table: the file of the phone's language, or Localization.xml when that one is missing, empty
 * or unreadable. Lookups that find nothing return the name they were given. The last test leaves
 * the temporary folder and checks the string files that ship with the game.
 */
#include "game/foundation/LocalizationController.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include "tests/support/GameReset.h"

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        dir_ = std::filesystem::temp_directory_path() / ("runner-localization-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "StreamingAssets/Localization");
        std::filesystem::create_directories(dir_ / "Resources/Singleton");
        ::setenv("RUNNER_CONTENT_DIR", dir_.c_str(), 1);
        ::setenv("LC_ALL", "en_US.UTF-8", 1);
    }
    void TearDown() override {
        Reset();
        engine::Log::SetEcho(true);
        ::unsetenv("RUNNER_CONTENT_DIR");
        ::unsetenv("LC_ALL");
        std::filesystem::remove_all(dir_);
    }
    static void Reset() { testsupport::ResetGameWorldQuietly(); }
    // Binary mode writes the bytes unchanged, which the encoding tests depend on.
    void WriteStrings(const std::string& file, const std::string& bytes) {
        std::ofstream(dir_ / "StreamingAssets/Localization" / file, std::ios::binary) << bytes;
    }
    // Starts the manager as the game does, on a phone set to the locale.
    static LocalizationController* Start(const char* locale) {
        // Without the reset, Instance would return the manager that was started for the previous
        // locale.
        Reset();
        ::setenv("LC_ALL", locale, 1);
        return LocalizationController::Instance();
    }

    std::filesystem::path dir_;
};

TEST_F(LocalizationTest, LineRules) {
    // A component added by hand is enough here, as the parser is called directly. Its table is
    // cleared first so that only the lines below count.
    auto* loc = engine::GameObject::Create("L")->AddComponent<LocalizationController>();
    loc->localStrs.clear();
    // The results follow from a few rules. Each " = " shrinks to "=", then the first "=" splits
    // the line, so "A = b = c" gives "A" and "b=c", while a space on one side only stays in the
    // key or value. A written backslash and n become a line feed. Lines starting with "//", lines
    // under three characters and lines without "=" are skipped. The first of two equal keys wins,
    // and a carriage return stays in the value.
    loc->FillTextLocals("KEY = value\n"
                        "KEY2= value\n"
                        "KEY3 =value\n"
                        "A = b = c\n"
                        "MSG = one\\ntwo\n"
                        "//HEADER = x\n"
                        "/HEADER = y\n"
                        "ab\n"
                        "a=\n"
                        "\xD0\xAF=\n" // two characters in four bytes: too short
                        "a=b\n"
                        "no separator here\n"
                        "KEY = second\n"
                        "CR = v\r\n"
                        "LAST = no line feed");
    using StrMap = std::map<std::string, std::string>;
    const StrMap expected{{"KEY", "value"}, {"KEY2", " value"},  {"KEY3 ", "value"},
                          {"A", "b=c"},     {"MSG", "one\ntwo"}, {"/HEADER", "y"},
                          {"a", "b"},       {"CR", "v\r"},       {"LAST", "no line feed"}};
    EXPECT_EQ(StrMap(loc->localStrs.begin(), loc->localStrs.end()), expected);

    EXPECT_EQ(loc->GetStr("KEY"), "value");
    EXPECT_EQ(loc->GetStr("key"), "key"); // exact, case included
    EXPECT_EQ(loc->GetStr("NOWHERE"), "NOWHERE");

    loc->localStrs["LVL_x"] = "level x";
    loc->localStrs["{*}"] = "short";
    // The "{*}" at the end of the key is replaced by the second argument before the lookup, so
    // "LVL_x" is what gets looked up.
    EXPECT_EQ(loc->GetStr("LVL_{*}", "x"), "level x");
    EXPECT_EQ(loc->GetStr("{*}", "x"), "short");       // three characters: no replacement
    EXPECT_EQ(loc->GetStr("{*}_LVL", "x"), "{*}_LVL"); // does not end in "}"
}

TEST_F(LocalizationTest, ThePhonesLanguageFileElseTheFallback) {
    WriteStrings("Localization.xml", "HELLO = Hello\nONLY_EN = English only\n");
    WriteStrings("Localization_German.xml", "HELLO = Hallo\n");
    WriteStrings("Localization_Spanish.xml", ""); // empty: as good as missing

    LocalizationController* de = Start("de_DE.UTF-8");
    EXPECT_EQ(de->SystemLang(), "German");
    EXPECT_FALSE(de->isEnglishSysLang());
    EXPECT_EQ(de->GetStr("HELLO"), "Hallo");
    EXPECT_EQ(de->GetStr("ONLY_EN"), "ONLY_EN"); // one table, no merging

    // Three roads to the fallback: French has no file, the Spanish file is empty, and the "C"
    // locale names no language.
    for (const char* locale : {"fr_FR.UTF-8", "es_ES.UTF-8", "C"}) {
        LocalizationController* other = Start(locale);
        EXPECT_EQ(other->GetStr("HELLO"), "Hello") << locale;
    }
    // The manager left by the loop's last round ran under "C", which counts as English.
    EXPECT_TRUE(LocalizationController::Instance()->isEnglishSysLang());
    // Falling back to Localization.xml is normal and logs nothing.
    EXPECT_FALSE(engine::Log::Contains("LocalizationController"));
}

TEST_F(LocalizationTest, NoReadableFileLeavesEveryKeyShowingAsItself) {
    // No string file was written, so the Russian file and the fallback are both missing, and only
    // then is an error logged.
    LocalizationController* loc = Start("ru_RU.UTF-8");
    EXPECT_TRUE(engine::Log::Contains("LocalizationController: cannot read"));
    EXPECT_TRUE(loc->localStrs.empty());
    EXPECT_EQ(loc->GetStr("QUIT_GAME"), "QUIT_GAME");
    EXPECT_EQ(loc->GetLocalFont("Main"), "Main");
}

TEST_F(LocalizationTest, FilesInOtherEncodings) {
    WriteStrings("Localization.xml", "\xEF\xBB\xBFHELLO = Hello\n"); // the UTF-8 mark is not part of the key
    // Latin-1 bytes are not UTF-8: refused with a logged error, the fallback shows instead of garbage.
    WriteStrings("Localization_German.xml", "HELLO = Gr\xFC\xDF"
                                            "e\n");
    // UTF-16 with its mark is read as the text it is.
    std::string utf16 = "\xFF\xFE";
    for (char16_t c : std::u16string(u"HELLO = \u041F\u0440\u0438\u0432\u0435\u0442\n")) {
        // The low byte goes first, as the mark FF FE announces: U+041F is written as 1F 04.
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    WriteStrings("Localization_Russian.xml", utf16);
    // These first four bytes are the UTF-32 mark, which begins with the UTF-16 one, so a check for
    // UTF-16 alone would misread the file. The length is given because the text contains zero
    // bytes.
    WriteStrings("Localization_French.xml", std::string("\xFF\xFE\x00\x00H\x00\x00\x00", 8));

    EXPECT_EQ(Start("C")->GetStr("HELLO"), "Hello");
    EXPECT_EQ(Start("de_DE")->GetStr("HELLO"), "Hello");
    // The offset counts from zero: "HELLO = Gr" fills bytes 0 to 9, so the first bad byte is 10.
    EXPECT_TRUE(engine::Log::Contains("Localization_German.xml: not UTF-8 text (byte 10)"));
    // The same six Cyrillic letters, now as UTF-8, two bytes each.
    EXPECT_EQ(Start("ru_RU")->GetStr("HELLO"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(Start("fr_FR")->GetStr("HELLO"), "Hello");
    EXPECT_TRUE(engine::Log::Contains("UTF-32"));
}

TEST_F(LocalizationTest, FontsPerLanguage) {
    WriteStrings("Localization.xml", "HELLO = Hello\n");
    // The singleton is built from this resource, so it has to exist before Start. It holds two
    // kinds of repeats: a language listed twice within a font, and a font listed twice.
    std::ofstream(dir_ / "Resources/Singleton/Localization.json") << R"({"name": "Localization", "components": [
        {"type": "LocalizationController", "fonts": [
            {"font": "Main", "lFont": [{"language": "German", "font": "MainDe"},
                                       {"language": "Russian", "font": "MainCyr"},
                                       {"language": "Russian", "font": "Later"}]},
            {"font": "Title", "lFont": [{"language": "German", "font": "TitleDe"}]},
            {"font": "Thin", "lFont": [{"language": "Russian", "font": ""}]},
            {"font": "Main", "lFont": [{"language": "Russian", "font": "Again"}]}]}]})";
    LocalizationController* loc = Start("ru_RU.UTF-8");
    // The first match wins both times: "Later" loses within the entry, and "Again" loses with the
    // whole second entry.
    EXPECT_EQ(loc->GetLocalFont("Main"), "MainCyr");
    EXPECT_EQ(loc->GetLocalFont("Title"), "Title"); // no Russian entry
    EXPECT_EQ(loc->GetLocalFont("Thin"), "Thin");   // its Russian font is missing
    EXPECT_EQ(loc->GetLocalFont("Other"), "Other");
    EXPECT_TRUE(engine::Log::Contains("the font \"Main\" is listed twice"));
}

// The shipped string files: English defines every key the game asks for literally, and every other
// language defines exactly the keys English does, in well-formed lines.
TEST_F(LocalizationTest, TheShippedFilesAreCompleteAndAlike) {
    ::unsetenv("RUNNER_CONTENT_DIR");
    // With the variable unset, the path leads to the game's own content folder instead of the
    // temporary one.
    const std::string folder = engine::Paths::Join(engine::Paths::StreamingAssetsDir(), "Localization");
    auto* loc = engine::GameObject::Create("L")->AddComponent<LocalizationController>();
    // Reads a file through the manager's own reader and parser, so the returned keys are the ones
    // the game would find. On the way it checks each raw line, because the parser silently skips
    // or accepts badly formed ones.
    auto keysOf = [&](const std::string& file) {
        std::string text = LocalizationController::CheckFileByPath(folder + "/" + file);
        EXPECT_FALSE(text.empty()) << file;
        size_t start = 0;
        while (start < text.size()) {
            // On a last line without a line feed, find returns npos. The minimum turns that into
            // the text's end, and the next start then lies past it and ends the loop.
            size_t end = std::min(text.find('\n', start), text.size());
            std::string line = text.substr(start, end - start);
            start = end + 1;
            EXPECT_TRUE(line.empty() || line.starts_with("//") || line.find(" = ") != std::string::npos)
                << file << ": " << line;
            // The parser keeps a carriage return, so a file with Windows line ends would show one
            // at the end of each string.
            EXPECT_EQ(line.find('\r'), std::string::npos) << file;
        }
        // Parsing adds to the table and keeps existing keys, so keys of the previous file would
        // otherwise leak into this set.
        loc->localStrs.clear();
        loc->FillTextLocals(text);
        std::set<std::string> keys;
        for (const auto& [k, v] : loc->localStrs) keys.insert(k);
        return keys;
    };
    std::set<std::string> english = keysOf("Localization.xml");
    // Lookups are exact, so unusual spellings such as "NOT_ENAF" must stay the same in the files
    // and in the code that asks for them.
    for (const char* key : {"LVL_SHORT",
                            "NOT_ENAF",
                            "Gems",
                            "Souls",
                            "MORE_GEMS",
                            "MORE_SOULS",
                            "SWITCH",
                            "SKIP",
                            "HARD",
                            "MEDIUM",
                            "EASY",
                            "DAY",
                            "COLLECT",
                            "QUIT_GAME",
                            "NOT_AVAILABLE_FOR",
                            "AVAILABLE_ONLY_FOR",
                            "REACH_LEVEL",
                            "FRIEND_RUN",
                            "BOOTS_RUN",
                            "Kills",
                            "finishPlace",
                            "finishTime",
                            "SHARE_TEXT",
                            "FREE",
                            "equipped",
                            "NOTITY_HEADER",
                            "NOTIFY_1",
                            "NOTIFY_2",
                            "NOTIFY_3",
                            "NOTIFY_4",
                            "NOTIFY_5",
                            "NOTIFY_6",
                            "IN_A_RUN",
                            "SCORE_CONN_ERROR_ANDROID"})
        EXPECT_TRUE(english.count(key)) << key;
    // Walking the folder brings a newly added language under the check without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("Localization_")) {
            // Comparing whole sets catches a missing key as well as one that English does not
            // have.
            EXPECT_EQ(keysOf(name), english) << name;
        }
    }
    EXPECT_FALSE(engine::Log::Contains("LocalizationController"));
}

} // namespace
