// Prints the engine table's names as CMake variables, for the files the build makes from them
// (the manual pages, the fuzz targets, the package test): cmake/EngineNames.cmake compiles and
// runs it when CMake configures. Only constant values of the table are read, so it links none
// of the readers the table names.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "EngineId.h"

namespace {

using skimora::kEngineCount;
using skimora::kEngineTable;

// Each engine's grid name and key, taken while compiling.
constexpr auto kNames = [] {
    std::array<std::string_view, kEngineCount> names{};
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        names[i] = kEngineTable[i].gridName;
    }
    return names;
}();
constexpr auto kKeys = [] {
    std::array<std::string_view, kEngineCount> keys{};
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        keys[i] = kEngineTable[i].key;
    }
    return keys;
}();

// A name that a CMake list could not hold as one element.
bool fitsAList(std::string_view name) {
    for (const char c : name) {
        if (c == ';' || c == '"' || c == '\\' || c == '$' || static_cast<unsigned char>(c) < ' ') {
            return false;
        }
    }
    return !name.empty();
}

bool printList(const char* variable, const std::array<std::string_view, kEngineCount>& values) {
    std::string list;
    for (const std::string_view v : values) {
        if (!fitsAList(v)) {
            std::fprintf(stderr, "the engine name \"%.*s\" cannot stand in a CMake list\n",
                         static_cast<int>(v.size()), v.data());
            return false;
        }
        list += (list.empty() ? "" : ";") + std::string(v);
    }
    std::printf("set(%s \"%s\")\n", variable, list.c_str());
    return true;
}

}  // namespace

int main() {
    if (!printList("SKIMORA_ENGINE_NAMES", kNames) || !printList("SKIMORA_ENGINE_KEYS", kKeys)) {
        return 1;
    }
    std::printf("set(SKIMORA_ENGINE_COUNT_WORDS \"%s\")\n", skimora::engineCountInWords().c_str());
    return 0;
}
