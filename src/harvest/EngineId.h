#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace skimora {

// The seven engines, in the fixed turn order of a search run.
enum class EngineId { Infoseek, AltaVista, Excite, HotBot, Lycos, WebCrawler, Yahoo };

inline constexpr std::size_t kEngineCount = 7;

inline constexpr std::array<EngineId, kEngineCount> kAllEngines = {
    EngineId::Infoseek, EngineId::AltaVista,  EngineId::Excite, EngineId::HotBot,
    EngineId::Lycos,    EngineId::WebCrawler, EngineId::Yahoo};

constexpr std::size_t index(EngineId e) {
    return static_cast<std::size_t>(e);
}

// The name written into the Engine column of the result list.
constexpr std::string_view gridName(EngineId e) {
    constexpr std::array<std::string_view, kEngineCount> names = {
        "Infoseek", "AltaVista", "Excite", "HotBot", "Lycos", "WebCrawler", "Yahoo"};
    return names[index(e)];
}

// The upper-case key: picks the request forms and recognises the Engine column of loaded lists.
constexpr std::string_view engineKey(EngineId e) {
    constexpr std::array<std::string_view, kEngineCount> keys = {
        "INFOSEEK", "ALTAVISTA", "EXCITE", "HOTBOT", "LYCOS", "WEBCRAWLER", "YAHOO"};
    return keys[index(e)];
}

// One value per engine, indexed by EngineId.
template <typename T>
struct PerEngine {
    std::array<T, kEngineCount> values{};

    constexpr T& operator[](EngineId e) { return values[index(e)]; }
    constexpr const T& operator[](EngineId e) const { return values[index(e)]; }
    constexpr void fill(const T& v) { values.fill(v); }
};

}  // namespace skimora
