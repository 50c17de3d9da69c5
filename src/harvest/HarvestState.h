#pragma once

#include <cstdint>

#include "EngineId.h"
#include "UrlSlots.h"

namespace skimora {

// Slots of the acceptance list: one more than MaxUrls lets a run fill.
inline constexpr std::int32_t kUrlListSlots = 5001;

// The part of the run state that the page readers and the accept step write.
struct HarvestState {
    UrlSlots UrlList = UrlSlots(kUrlListSlots);
    std::int32_t UrlCount = 0;
    std::int32_t MaxUrls = 5000;
    PerEngine<std::int32_t> EngineTotal;
    PerEngine<std::int32_t> EngineRunHits;
    PerEngine<std::int32_t> EngineHits;
    std::int32_t YahooCategoryCount = 0;
    std::int32_t YahooSiteCount = 0;
};

}  // namespace skimora
