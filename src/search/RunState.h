#pragma once

#include <cstdint>
#include <string>

#include "EngineId.h"
#include "HarvestState.h"

namespace skimora {

// The state a search run shares with the window's handlers. The readers' share lives in
// `harvest`; the rest belongs to the driver, the page fetch and the option handlers.
struct RunState {
    HarvestState harvest;
    std::string stopMark;    // "STOP" once Stop was pressed; cleared at every run start
    std::string engineName;  // the engine being fetched, for the status text
    std::string requestUrl;  // the address of the page to fetch
    PerEngine<std::int32_t> engineLimit = {{200, 200, 200, 200, 200, 200, 200}};
    PerEngine<bool> engineDone;
};

}  // namespace skimora
