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
    std::string StopMark;    // "STOP" once Stop was pressed; cleared at every run start
    std::string EngineName;  // the engine being fetched, for the status text
    std::string RequestUrl;  // the address of the page to fetch
    PerEngine<std::int32_t> EngineLimit = {{200, 200, 200, 200, 200, 200, 200}};
    PerEngine<bool> EngineDone;
};

}  // namespace skimora
