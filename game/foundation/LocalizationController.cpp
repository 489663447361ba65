/*
 * Loads the texts for the system language and answers lookups from memory. AfterInitInstance tries
 * the language's own file, then the fallback; ReadText turns either into UTF-8 and FillTextLocals
 * splits it into localStrs. The font map is built after that, and only if a file was read. Lookups
 * hand back their argument for an unknown key or font, so callers need no check for a missing
 * entry.
 */
#include "game/foundation/LocalizationController.h"

#include "engine/core/Reflect.h"
#include "engine/core/Settings.h"
#include "engine/services/SystemLanguage.h"
#include "game/foundation/SmartLogger.h"

#include <filesystem>
#include <fstream>
#include <iterator>

ENGINE_REGISTER(LocalizationController);

namespace {

// Length in UTF-16 units, the way the string files' line rules count characters.
size_t TextLength(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) {
        // Continuation bytes belong to a character already counted; a lead byte of 0xF0 or more
        // means a surrogate pair, hence 2. "aé" plus a four-byte emoji is 7 bytes and counts 1 + 1
        // + 2 = 4.
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains from is not
    // replaced again. An empty from would match everywhere and the loop would not end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Expects a code point that is not a surrogate, which DecodeUtf16 ensures by joining pairs first.
// 0xE9 takes two bytes: 0xC0 | 3 and 0x80 | 0x29, giving C3 A9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The offset of the first byte that breaks UTF-8 (overlong forms and surrogates included), or npos.
size_t InvalidUtf8At(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length; 0 marks a stray continuation byte or a lead of
        // 0xF8 and above.
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return i;
        // Strips the length bits: 0x7F >> 3 is 0x0F, the four payload bits of a three-byte lead.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (d & 0x3F);
        }
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // The smallest value each length may carry exposes overlong forms: C0 AF decodes to 0x2F,
        // below the 0x80 that two bytes need.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string_view::npos;
}

// On false, out may hold the part decoded so far, so callers must discard it.
bool DecodeUtf16(std::string_view bytes, bool bigEndian, std::string& out) {
    if (bytes.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < bytes.size(); i += 2) {
        auto unit = [&](size_t at) {
            auto hi = static_cast<unsigned char>(bytes[at + (bigEndian ? 0 : 1)]);
            auto lo = static_cast<unsigned char>(bytes[at + (bigEndian ? 1 : 0)]);
            return static_cast<uint32_t>(hi << 8 | lo);
        };
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return false;
            uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
        AppendUtf8(out, u);
    }
    return true;
}

// The file's text as UTF-8: UTF-8 with or without its mark, or UTF-16 with its mark. Anything else is
// refused, so a file saved in another encoding never shows as garbage.
bool ReadText(const std::string& path, std::string& text, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open the file";
        return false;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        why = "cannot read the file";
        return false;
    }
    std::string_view v = bytes;
    // Tested before UTF-16 because the little-endian UTF-32 mark begins with the UTF-16 one, FF
    // FE. The length 4 is explicit because the marks contain zero bytes, which would otherwise cut
    // the literal short.
    if (v.starts_with(std::string_view("\xFF\xFE\x00\x00", 4)) ||
        v.starts_with(std::string_view("\x00\x00\xFE\xFF", 4))) {
        why = "UTF-32 text; the string files are UTF-8";
        return false;
    }
    if (v.starts_with("\xFF\xFE") || v.starts_with("\xFE\xFF")) {
        if (!DecodeUtf16(v.substr(2), v[0] == '\xFE', text)) {
            why = "broken UTF-16 text";
            return false;
        }
        return true;
    }
    // Left in place, the mark would become part of the first line. The byte offset reported below
    // therefore counts from after it.
    if (v.starts_with("\xEF\xBB\xBF")) v.remove_prefix(3);
    if (size_t bad = InvalidUtf8At(v); bad != std::string_view::npos) {
        why = "not UTF-8 text (byte " + std::to_string(bad) + ")";
        return false;
    }
    text.assign(v);
    return true;
}

} // namespace

void LocalizationController::FontLocal::LFont::Reflect(engine::ClassBuilder<LFont>& b) {
    b.Field("language", &LFont::language).Field("font", &LFont::font);
}

void LocalizationController::FontLocal::Reflect(engine::ClassBuilder<FontLocal>& b) {
    b.Field("font", &FontLocal::font).Field("lFont", &FontLocal::lFont);
}

void LocalizationController::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("localTextsFolder", &LocalizationController::localTextsFolder)
        .Field("baseLang", &LocalizationController::baseLang)
        .Field("fonts", &LocalizationController::fonts);
}

void LocalizationController::AfterInitInstance() {
    systemLang_str = engine::SystemLanguage::Name();
    isEnglishSysLang_ = systemLang_str == "English";

    std::optional<std::string> text =
        MoveFileTopresistPath(localTextsFolder, "/Localization_" + systemLang_str + ".xml");
    // Without a readable fallback the table stays empty and every text shows its key.
    if (!text) return;
    FillTextLocals(*text);

    for (const FontLocal& f : fonts) {
        std::string replacement = f.font;
        for (const FontLocal::LFont& l : f.lFont) {
            if (l.language != systemLang_str) continue;
            // The first entry for the language decides, even with an empty font, which leaves the
            // base font mapped to itself.
            if (!l.font.empty()) replacement = l.font;
            break;
        }
        if (!fontsRelate.emplace(f.font, replacement).second)
            SmartLogger::LogError("LocalizationController: the font \"" + f.font +
                                  "\" is listed twice; its first replacement is kept");
    }
}

std::optional<std::string> LocalizationController::MoveFileTopresistPath(const std::string& folder,
                                                                         const std::string& locPath) {
    std::string streaming = engine::Paths::StreamingAssetsDir();
    std::string text = CheckFileByPath(engine::Paths::Join(streaming, folder + locPath));
    // Empty covers a missing, unreadable or empty language file alike; each leads to the fallback.
    if (!text.empty()) return text;
    std::string fallback = engine::Paths::Join(streaming, folder + "/Localization.xml");
    std::string why;
    if (fallback.find("://") != std::string::npos) {
        why = "packaged files by address are not read on this platform";
    } else if (ReadText(fallback, text, why)) {
        return text;
    }
    SmartLogger::LogError("LocalizationController: cannot read " + fallback + ": " + why);
    return std::nullopt;
}

std::string LocalizationController::CheckFileByPath(const std::string& filePath) {
    // On a phone the packaged folder is an address; here it is always a plain folder.
    if (filePath.find("://") != std::string::npos) return {};
    // A language without a file is normal; a file that is there but unreadable is worth a line.
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec)) return {};
    std::string text, why;
    if (ReadText(filePath, text, why)) return text;
    SmartLogger::LogError("LocalizationController: " + filePath + ": " + why);
    return {};
}

void LocalizationController::FillTextLocals(const std::string& fileLocals) {
    int count = 0;
    size_t start = 0;
    // With <=, start may equal the size once, for an empty last line; end + 1 then passes the size
    // and ends the loop.
    while (start <= fileLocals.size()) {
        size_t end = fileLocals.find('\n', start);
        if (end == std::string::npos) end = fileLocals.size();
        // A carriage return stays part of the line.
        std::string line = fileLocals.substr(start, end - start);
        start = end + 1;
        // The shortest line kept has three units, such as "a=b"; a trailing carriage return counts
        // as one.
        if (TextLength(line) <= 2 || line.starts_with("//")) continue;
        // The whole line is tightened, value included: "SUM = 1 + 1 = 2" becomes "SUM=1 + 1=2",
        // and the first '=' then splits off the key "SUM".
        ReplaceAll(line, " = ", "=");
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        // An entry ends at its line break, so a break inside a value is written as a backslash
        // followed by n.
        ReplaceAll(value, "\\n", "\n");
        if (localStrs.emplace(line.substr(0, eq), std::move(value)).second) ++count;
    }
    SmartLogger::Log("LocalizationController: txt " + std::to_string(count) + " lines loaded");
}

std::string LocalizationController::GetStr(std::string_view strID) const {
    auto it = localStrs.find(std::string(strID));
    return it == localStrs.end() ? std::string(strID) : it->second;
}

std::string LocalizationController::GetStr(std::string_view strID, std::string_view tag) const {
    std::string key(strID);
    // "LEVEL{*}" with tag "5" is looked up as "LEVEL5", which is also what comes back when the
    // table lacks it. The bare key "{*}" has length 3 and stays as it is.
    if (TextLength(key) > 3 && key.ends_with('}')) ReplaceAll(key, "{*}", tag);
    return GetStr(key);
}

std::string LocalizationController::GetLocalFont(std::string_view font) const {
    auto it = fontsRelate.find(std::string(font));
    return it == fontsRelate.end() ? std::string(font) : it->second;
}
