#pragma once

#include "engine/core/Value.h"

#include <cstddef>
#include <optional>

namespace engine {

// One object's state for one send: the owner writes values in an order, every copy reads them back in
// the same order. Reading past the end gives none.
class NetStream {
public:
    static NetStream ForWriting() { return NetStream(true, {}); }
    static NetStream ForReading(ValueList values) { return NetStream(false, std::move(values)); }

    bool IsWriting() const { return writing_; }
    bool IsReading() const { return !writing_; }

    void SendNext(Value value) {
        if (writing_) values_.push_back(std::move(value));
    }
    Value ReceiveNext() {
        if (writing_ || next_ >= values_.size()) return Value();
        return values_[next_++];
    }
    // The next value as T; nullopt (and the value skipped) when it is of another type or missing.
    template <class T> std::optional<T> ReceiveNextAs() { return ReceiveNext().As<T>(); }

    size_t Count() const { return values_.size(); }
    size_t Remaining() const { return writing_ ? 0 : values_.size() - next_; }
    const ValueList& Values() const { return values_; }
    ValueList TakeValues() { return std::move(values_); }

private:
    NetStream(bool writing, ValueList values) : writing_(writing), values_(std::move(values)) {}

    bool writing_;
    ValueList values_;
    size_t next_ = 0;
};

} // namespace engine
