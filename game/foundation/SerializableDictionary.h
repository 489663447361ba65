#pragma once

#include "engine/core/ClassInfo.h"
#include "engine/core/Dictionary.h"

#include <stdexcept>
#include <string>
#include <vector>

// A dictionary whose stored form is two parallel lists, so it can be configured in data.
template <class TKey, class TValue> class SerializableDictionary : public engine::Dictionary<TKey, TValue> {
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        this->ForEach([this](const TKey& k, const TValue& v) {
            keys.push_back(k);
            values.push_back(v);
        });
    }

    // Fails (throws) on lists of different lengths, leaving the dictionary empty, and on a repeated
    // key, leaving the pairs before it in place.
    void OnAfterDeserialize() {
        this->Clear();
        if (keys.size() != values.size())
            throw std::runtime_error("there are " + std::to_string(keys.size()) + " keys and " +
                                     std::to_string(values.size()) +
                                     " values after deserialization. Make sure that both key and value types are "
                                     "serializable.");
        for (size_t i = 0; i < keys.size(); ++i) this->Add(keys[i], values[i]);
    }

    static void Reflect(engine::ClassBuilder<SerializableDictionary>& b) {
        b.Field("keys", &SerializableDictionary::keys).Field("values", &SerializableDictionary::values);
    }
};
