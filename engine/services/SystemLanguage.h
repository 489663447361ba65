#pragma once

#include <string>
#include <string_view>

namespace engine {

// The system language in the platform's naming ("English", "Russian", "ChineseSimplified", ...), read from
// the process locale: LC_ALL, else LC_MESSAGES, else LANG, the first that is set and not empty. The C and
// POSIX locales (and no locale at all) read as "English"; a language without a name here as "Unknown".
class SystemLanguage {
public:
    static std::string Name();
    // The name for a locale text such as "ru_RU.UTF-8", "zh_TW", "sr_RS@latin" or "pt-BR".
    static std::string FromLocale(std::string_view locale);
};

} // namespace engine
