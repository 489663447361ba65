/*
 * Checks the translation of locale texts into language names, first as a plain mapping and then
 * through the environment variables that supply the locale.
 */
#include "engine/services/SystemLanguage.h"

#include <gtest/gtest.h>

#include <stdlib.h>

using engine::SystemLanguage;

namespace {

TEST(SystemLanguageTest, LocaleTextsToPlatformNames) {
    // The language code decides the name, in either letter case, except for Chinese, where region
    // or script selects the variant. In a colon-separated list the first entry wins.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"},
        {"ru_RU.UTF-8", "Russian"},
        {"de_DE@euro", "German"},
        {"pt-BR", "Portuguese"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh", "ChineseSimplified"},
        {"nb_NO", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"RU", "Russian"},
        {"C", "English"},
        {"POSIX", "English"},
        {"C.UTF-8", "English"},
        {"", "English"},
        {"tlh_QO", "Unknown"},
        {"uk_UA:ru_RU", "Ukrainian"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(SystemLanguage::FromLocale(locale), name) << locale;
}

TEST(SystemLanguageTest, LcAllThenLcMessagesThenLang) {
    // An empty LC_ALL counts as not set, so LC_MESSAGES gives French. Once it has a value it
    // outranks both others.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::Name(), "French");
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemLanguage::Name(), "Japanese");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(SystemLanguage::Name(), "Russian");
    // With none of the three set, the result is English, as for an empty locale text.
    unsetenv("LANG");
    EXPECT_EQ(SystemLanguage::Name(), "English");
}

} // namespace
