#pragma once

#include <cstdint>
#include <string>

#include "EngineId.h"
#include "HarvestState.h"

namespace skimora {

// The state a search run shares with the window's handlers. The readers' share lives in
// `harvest`; the rest belongs to the driver, the page fetch and the option handlers.
struct RunState {
    // Each engine's page limit: the bound of its page offset and of its hits.
    static constexpr std::int32_t kEngineLimit = 200;

    HarvestState harvest;
    bool stopRequested = false;  // set by Stop, cleared at every run start, tested by the fetch
    std::string engineName;      // the engine being fetched, for the status text
    std::string requestUrl;      // the address of the page to fetch
    PerEngine<std::int32_t> engineLimit = PerEngine<std::int32_t>::filledWith(kEngineLimit);
    PerEngine<bool> engineDone;
};

}  // namespace skimora
