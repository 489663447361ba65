/*
 * Turns the process locale into a language name. Name picks the environment variable, and
 * FromLocale cuts its text into a language code and the rest. The code is looked up in a table,
 * except for Chinese, where the rest decides between the two scripts.
 */
#include "engine/services/SystemLanguage.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace engine {
namespace {

struct Entry {
    const char* code;
    const char* name;
};

// ISO 639-1 codes (with the old ones some systems still give) to the platform's language names.
constexpr Entry kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
    {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
    {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
    {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
    {"ro", "Romanian"},      {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
};

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Chinese is split by script: explicit Hans/Hant, else by region (Taiwan, Hong Kong, Macau are traditional).
std::string Chinese(const std::string& rest) {
    std::string r = Lower(rest);
    // The script is tested before the region, so "zh-Hans-HK" is simplified although Hong Kong
    // alone would give traditional.
    if (r.find("hant") != std::string::npos) return "ChineseTraditional";
    if (r.find("hans") != std::string::npos) return "ChineseSimplified";
    // A region counts only at the start of the rest or after a separator: "zh_TW.UTF-8" leaves
    // "tw.utf-8", and "zh-yue-HK" leaves "yue-hk". Letters inside another part do not match.
    for (const char* region : {"tw", "hk", "mo"})
        if (r.rfind(region, 0) == 0 || r.find(std::string("_") + region) != std::string::npos ||
            r.find(std::string("-") + region) != std::string::npos)
            return "ChineseTraditional";
    return "ChineseSimplified";
}

} // namespace

std::string SystemLanguage::FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; a colon-separated list (LANGUAGE style) uses its first.
    locale = locale.substr(0, locale.find(':'));
    // Tested before the split and with exact case; "C.UTF-8" is caught by its prefix.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    // Cuts at the first separator of any kind: "pt-BR" gives "pt" and "BR", "sr_RS@latin" gives
    // "sr" and "RS@latin". Without a separator the whole text is the code.
    size_t end = locale.find_first_of("_-.@");
    std::string code = Lower(locale.substr(0, end));
    std::string rest = end == std::string_view::npos ? "" : std::string(locale.substr(end + 1));
    // The three-letter codes are accepted for Chinese alone; the table below holds two-letter
    // ones.
    if (code == "zh" || code == "zho" || code == "chi") return Chinese(rest);
    for (const Entry& e : kLanguages)
        if (code == e.code) return e.name;
    return "Unknown";
}

std::string SystemLanguage::Name() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable with text decides, even when its language turns out "Unknown"; later
        // ones are not consulted.
        if (v && *v) return FromLocale(v);
    }
    return "English";
}

} // namespace engine
