#pragma once

#include "game/foundation/Singleton.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The one table of translated texts, loaded at start from the string file of the system language, and the
// font replacements per language. Fonts are named by their asset names, as the text widgets name them.
class LocalizationController : public Singleton<LocalizationController> {
    ENGINE_CLASS(LocalizationController, Singleton<LocalizationController>)

public:
    struct FontLocal {
        struct LFont {
            std::string language; // a language name as in the file names ("Russian")
            std::string font;     // the font to use for it; empty when missing
            static void Reflect(engine::ClassBuilder<LFont>& b);
        };
        std::string font; // the base font used in the templates
        std::vector<LFont> lFont;
        static void Reflect(engine::ClassBuilder<FontLocal>& b);
    };

    // The folder of the string files inside the packaged streaming-assets folder.
    std::string localTextsFolder = "Localization";
    std::string baseLang = "English";
    std::unordered_map<std::string, std::string> localStrs;
    std::string systemLang_str;
    std::vector<FontLocal> fonts;
    std::unordered_map<std::string, std::string> fontsRelate;

    void AfterInitInstance() override;

    // The text stored under the key, or the key itself. Keys compare exactly, case included.
    std::string GetStr(std::string_view strID) const;
    // For a key longer than 3 characters ending in "}", every "{*}" becomes tag first.
    std::string GetStr(std::string_view strID, std::string_view tag) const;
    // The replacement registered for the font, or the font itself.
    std::string GetLocalFont(std::string_view font) const;

    const std::string& SystemLang() const { return systemLang_str; }
    bool isEnglishSysLang() const { return isEnglishSysLang_; }
    void SetIsEnglishSysLang(bool english) { isEnglishSysLang_ = english; }

    // The text of the string file folder + locPath, else of the fallback "Localization.xml" in the same
    // folder; none (logged) when the fallback cannot be read either.
    std::optional<std::string> MoveFileTopresistPath(const std::string& folder, const std::string& locPath);
    // A whole text file as UTF-8; any failure gives the empty text.
    static std::string CheckFileByPath(const std::string& filePath);
    // Adds the file's entries to the table: "KEY = value" lines, "//" comments; the first definition wins.
    void FillTextLocals(const std::string& fileLocals);

    static void Reflect(engine::ClassBuilder<engine::Component>& b);

private:
    bool isEnglishSysLang_ = false;
};
