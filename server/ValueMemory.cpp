/*
 * Measures values by recursion in two ways: the bytes they hold, and a count that stands for work.
 * The overloads for a single value look at the type held and pass lists and tables on to their own
 * overloads, which call back for each element, so the recursion goes as deep as the nesting. The
 * list and table overloads leave out the container object itself; inside a value, that value's own
 * size covers it.
 */
#include "server/ValueMemory.h"

#include <string>
#include <type_traits>

namespace server {
namespace {

constexpr size_t kMapNode = 32; // a tree node's links and colour, beside its key and value
constexpr size_t kShortString = 15;

// Capacity leaves out the terminating zero, hence the extra byte: capacity 30 counts 31, while
// capacity 15 fits inside the string object and counts 0.
size_t Heap(const std::string& s) { return s.capacity() > kShortString ? s.capacity() + 1 : 0; }

} // namespace

size_t MemoryOf(const engine::ValueList& list) {
    // Adds just the spare slots, as MemoryOf(v) already includes the slot of its element: capacity
    // 8 with 5 elements adds three here.
    size_t n = (list.capacity() - list.size()) * sizeof(engine::Value);
    for (const engine::Value& v : list) n += MemoryOf(v);
    return n;
}

size_t MemoryOf(const engine::ValueTable& table) {
    size_t n = 0;
    for (const auto& [key, v] : table) n += kMapNode + sizeof(std::string) + Heap(key) + MemoryOf(v);
    return n;
}

size_t MemoryOf(const engine::Value& value) {
    const size_t held = std::visit(
        [](const auto& v) -> size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
                return Heap(v);
            else if constexpr (std::is_same_v<T, std::vector<int32_t>> || std::is_same_v<T, std::vector<float>>)
                return v.capacity() * sizeof(typename T::value_type);
            else if constexpr (std::is_same_v<T, engine::ValueList> || std::is_same_v<T, engine::ValueTable>)
                return MemoryOf(v);
            else
                return 0;
        },
        value.data);
    return sizeof(engine::Value) + held;
}

size_t CountValues(const engine::ValueList& list) {
    size_t n = 0;
    for (const engine::Value& v : list) n += CountValues(v);
    return n;
}

size_t CountValues(const engine::ValueTable& table) {
    size_t n = 0;
    // The extra 1 stands for the key, so two entries with plain numbers give 4.
    for (const auto& [key, v] : table) n += 1 + CountValues(v);
    return n;
}

size_t CountValues(const engine::Value& value) {
    if (const auto* list = value.Get<engine::ValueList>()) return 1 + CountValues(*list);
    if (const auto* table = value.Get<engine::ValueTable>()) return 1 + CountValues(*table);
    // Sixteen packed numbers weigh as much as one value: 100 ints give 1 + 6 = 7, and fewer than
    // 16 give 1.
    if (const auto* ints = value.Get<std::vector<int32_t>>()) return 1 + ints->size() / 16;
    if (const auto* floats = value.Get<std::vector<float>>()) return 1 + floats->size() / 16;
    return 1;
}

} // namespace server
