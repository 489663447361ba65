#pragma once

#include "engine/core/Numbers.h"

#include <cstddef>
#include <functional>
#include <string>

// The integer of every saved or shown counter: a plain 32-bit signed value whose arithmetic wraps, whose
// division by 0 gives 0 and whose minimum divided by -1 stays the minimum. Its one outside form is the
// saved text "name;stored;~stored;shifter;mask" in the secure store, where stored = mask ^ (value + shifter)
// with a fresh random mask and shifter on every save.
class IntEnc {
public:
    static const IntEnc IntEncZero;

    constexpr IntEnc() = default;
    constexpr IntEnc(int v) : value_(v) {}
    // Truncated toward zero (saturating, NaN as 0).
    constexpr IntEnc(float v) : value_(engine::TruncToInt(v)) {}
    constexpr IntEnc(double v) : value_(engine::TruncToInt(v)) {}

    constexpr operator int() const { return value_; }
    constexpr operator float() const { return static_cast<float>(value_); }
    constexpr int GetValue() const { return value_; }

    std::string ToString() const { return engine::FormatInt(value_); }
    constexpr bool Equals(const IntEnc& other) const { return value_ == other.value_; }
    constexpr int GetHashCode() const { return value_; }

    // Writes the saved text under name in the secure store (not saved to disk until the store's Save).
    void SerializeStr(const std::string& name) const;
    // The value saved under str, or defaultValue when there is none or it does not read back exactly.
    static IntEnc DeSerializeFromStr(const std::string& str, int defaultValue);
    // The value of a saved text, or defaultValue; the name field is not checked.
    static IntEnc FromSavedText(const std::string& text, int defaultValue);
    // The saved text of this value with the given shifter and mask.
    std::string SavedText(const std::string& name, int shifter, int mask) const;

    friend constexpr IntEnc operator+(IntEnc a, IntEnc b) { return engine::WrapAdd(a.value_, b.value_); }
    friend constexpr IntEnc operator-(IntEnc a, IntEnc b) { return engine::WrapSub(a.value_, b.value_); }
    friend constexpr IntEnc operator*(IntEnc a, IntEnc b) { return engine::WrapMul(a.value_, b.value_); }
    friend constexpr IntEnc operator/(IntEnc a, IntEnc b) { return Divide(a.value_, b.value_); }
    friend constexpr IntEnc operator%(IntEnc a, IntEnc b) { return Remainder(a.value_, b.value_); }
    // Mixed with a plain int on either side: integer arithmetic on the values.
    friend constexpr IntEnc operator+(IntEnc a, int b) { return a + IntEnc(b); }
    friend constexpr IntEnc operator-(IntEnc a, int b) { return a - IntEnc(b); }
    friend constexpr IntEnc operator*(IntEnc a, int b) { return a * IntEnc(b); }
    friend constexpr IntEnc operator/(IntEnc a, int b) { return a / IntEnc(b); }
    friend constexpr IntEnc operator%(IntEnc a, int b) { return a % IntEnc(b); }
    friend constexpr IntEnc operator+(int a, IntEnc b) { return IntEnc(a) + b; }
    friend constexpr IntEnc operator-(int a, IntEnc b) { return IntEnc(a) - b; }
    friend constexpr IntEnc operator*(int a, IntEnc b) { return IntEnc(a) * b; }
    friend constexpr IntEnc operator/(int a, IntEnc b) { return IntEnc(a) / b; }
    friend constexpr IntEnc operator%(int a, IntEnc b) { return IntEnc(a) % b; }
    // A float is truncated toward zero first, then added or subtracted.
    friend constexpr IntEnc operator+(IntEnc a, float b) { return a + IntEnc(b); }
    friend constexpr IntEnc operator-(IntEnc a, float b) { return a - IntEnc(b); }
    constexpr IntEnc operator-() const { return engine::WrapNeg(value_); }

    constexpr IntEnc& operator++() { return *this = *this + 1; }
    constexpr IntEnc& operator--() { return *this = *this - 1; }
    constexpr IntEnc operator++(int) {
        IntEnc old = *this;
        ++*this;
        return old;
    }
    constexpr IntEnc operator--(int) {
        IntEnc old = *this;
        --*this;
        return old;
    }
    constexpr IntEnc& operator+=(IntEnc b) { return *this = *this + b; }
    constexpr IntEnc& operator-=(IntEnc b) { return *this = *this - b; }
    constexpr IntEnc& operator*=(IntEnc b) { return *this = *this * b; }
    constexpr IntEnc& operator/=(IntEnc b) { return *this = *this / b; }
    constexpr IntEnc& operator+=(float b) { return *this = *this + b; }
    constexpr IntEnc& operator-=(float b) { return *this = *this - b; }

    friend constexpr bool operator==(IntEnc a, IntEnc b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(IntEnc a, IntEnc b) { return a.value_ <=> b.value_; }
    friend constexpr bool operator==(IntEnc a, int b) { return a.value_ == b; }
    friend constexpr auto operator<=>(IntEnc a, int b) { return a.value_ <=> b; }

private:
    static constexpr int Divide(int a, int b) {
        if (b == 0) return 0;
        if (b == -1) return engine::WrapNeg(a); // the minimum over -1 stays the minimum
        return a / b;
    }
    static constexpr int Remainder(int a, int b) { return b == 0 || b == -1 ? 0 : a % b; }

    int value_ = 0;
};

inline constexpr IntEnc IntEnc::IntEncZero{};

template <> struct std::hash<IntEnc> {
    size_t operator()(const IntEnc& v) const noexcept { return std::hash<int>()(v.GetValue()); }
};
