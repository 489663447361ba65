/*
 * Converts a counter to its saved text and back through the secure store. Saving writes the random
 * mask and shifter beside the masked value and its complement, so the text alone is enough to
 * restore it. Reading gives the caller's default on a malformed field or a mismatch.
 */
#include "game/foundation/IntEnc.h"

#include "engine/core/Random.h"
#include "game/foundation/SPlayerPrefs.h"

#include <string_view>

namespace {

constexpr int kMaskMin = 0x3FFFFFFF;
constexpr int kMaskMax = 0x7FFFFFFE;
constexpr int kShifterMin = -100000;
constexpr int kShifterMax = 99999;

} // namespace

std::string IntEnc::SavedText(const std::string& name, int shifter, int mask) const {
    // Value 5 with shifter 10 and mask 1073741823 gives 1073741823 ^ 15 = 1073741808, saved with
    // its complement -1073741809.
    int stored = mask ^ engine::WrapAdd(value_, shifter);
    int anti = ~stored;
    return name + ";" + engine::FormatInt(stored) + ";" + engine::FormatInt(anti) + ";" + engine::FormatInt(shifter) +
           ";" + engine::FormatInt(mask);
}

void IntEnc::SerializeStr(const std::string& name) const {
    // kMaskMax + 1 is exactly the largest int, so the bound does not overflow.
    int mask = engine::Random::Range(kMaskMin, kMaskMax + 1);
    int shifter = engine::Random::Range(kShifterMin, kShifterMax + 1);
    SPlayerPrefs::SetString(name, SavedText(name, shifter, mask));
}

IntEnc IntEnc::FromSavedText(const std::string& text, int defaultValue) {
    // Fields 2 to 5; the name in field 1 is not compared and fields past the fifth are ignored.
    int numbers[4] = {};
    std::string_view rest(text);
    for (int field = 0; field < 5; ++field) {
        size_t cut = rest.find(';');
        if (cut == std::string_view::npos && field < 4) return defaultValue;
        std::string_view piece = rest.substr(0, cut);
        if (field > 0 && !engine::ParseInt(piece, numbers[field - 1])) return defaultValue;
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    auto [stored, anti, shifter, mask] = numbers;
    if (stored != ~anti) return defaultValue;
    // Undoes the saving steps in reverse: 1073741808 ^ 1073741823 = 15, then 15 - 10 = 5.
    return engine::WrapSub(stored ^ mask, shifter);
}

IntEnc IntEnc::DeSerializeFromStr(const std::string& str, int defaultValue) {
    return FromSavedText(SPlayerPrefs::GetString(str), defaultValue);
}
