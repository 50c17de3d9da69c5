#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "EngineTable.h"

// The engines as the rest of the code counts and names them, all taken from the engine table.
namespace skimora {

inline constexpr std::size_t kEngineCount = kEngineTable.size();

constexpr std::size_t index(EngineId e) {
    return static_cast<std::size_t>(e);
}

// The table is looked up by EngineId: its rows must stand in the order of the ids.
static_assert([] {
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        if (index(kEngineTable[i].id) != i) {
            return false;
        }
    }
    return true;
}());

// Every engine, in turn order.
inline constexpr std::array<EngineId, kEngineCount> kAllEngines = [] {
    std::array<EngineId, kEngineCount> ids{};
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        ids[i] = kEngineTable[i].id;
    }
    return ids;
}();

// The number of engines in words, for the texts that tell it ("seven"); digits past twelve.
inline std::string engineCountInWords() {
    constexpr std::array<std::string_view, 13> kWords = {"no",   "one",    "two",   "three", "four",
                                                         "five", "six",    "seven", "eight", "nine",
                                                         "ten",  "eleven", "twelve"};
    return kEngineCount < kWords.size() ? std::string(kWords[kEngineCount])
                                        : std::to_string(kEngineCount);
}

constexpr const EngineRow& engineRow(EngineId e) {
    return kEngineTable[index(e)];
}

// The name written into the Engine column of the result list.
constexpr std::string_view gridName(EngineId e) {
    return engineRow(e).gridName;
}

// The upper-case key: picks the request forms and recognises the Engine column of loaded lists.
constexpr std::string_view engineKey(EngineId e) {
    return engineRow(e).key;
}

// The engine whose key is exactly `key` (already upper-cased by the caller), if any.
constexpr std::optional<EngineId> engineWithKey(std::string_view key) {
    for (const EngineRow& row : kEngineTable) {
        if (row.key == key) {
            return row.id;
        }
    }
    return std::nullopt;
}

// One value per engine, indexed by EngineId.
template <typename T>
struct PerEngine {
    std::array<T, kEngineCount> values{};

    // Every engine's value the same.
    static constexpr PerEngine filledWith(const T& v) {
        PerEngine p;
        p.fill(v);
        return p;
    }

    constexpr T& operator[](EngineId e) { return values[index(e)]; }
    constexpr const T& operator[](EngineId e) const { return values[index(e)]; }
    constexpr void fill(const T& v) { values.fill(v); }
};

}  // namespace skimora
