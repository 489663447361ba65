/*
 * Names the type a Value holds by indexing a fixed table with the variant's alternative index.
 */
#include "engine/core/Value.h"

namespace engine {

const char* Value::TypeName() const {
    // The order must match the alternatives of Value::Storage.
    static const char* names[] = {"none",    "bool",    "int",        "long",  "float",   "double",   "text",
                                  "Vector2", "Vector3", "Quaternion", "int[]", "float[]", "object[]", "table"};
    return names[data.index()];
}

} // namespace engine
