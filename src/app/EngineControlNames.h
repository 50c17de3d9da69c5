#pragma once

#include <iterator>

#include "EngineId.h"

namespace skimora {

// The historical objectNames of each engine's controls on the "Advanced" tab, and its check
// box's caption with its mnemonic: facts of the window alone, in the engine table's order.
struct EngineControlNames {
    const char* check;
    const char* caption;
    const char* query;
    const char* total;
};

inline constexpr EngineControlNames kEngineControlNames[] = {
    {"WEngInfoC", "&Infoseek", "WInfoQ", "NumSeekL"},
    {"WEngAltaC", "Alta&Vista", "WAltaQ", "NumAltal"},
    {"WEngExcC", "&Excite", "WExciteQ", "NumExciteL"},
    {"WEngHotC", "Hot&Bot", "WHotQ", "NumHotBotL"},
    {"WEngLycC", "Ly&cos", "WLycosQ", "NumLycosL"},
    {"WEngWebcC", "&WebCrawler", "wCrawQ", "NumWebCrawlL"},
    {"WEngYahooC", "&Yahoo", "WYahooQ", "NumYahooL"},
};
static_assert(std::size(kEngineControlNames) == kEngineCount, "one entry per engine");

constexpr const EngineControlNames& controlNames(EngineId e) {
    return kEngineControlNames[index(e)];
}

}  // namespace skimora
