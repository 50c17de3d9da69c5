#pragma once

#include <cstdint>

#include "EngineId.h"
#include "UrlSlots.h"

namespace skimora {

// Slots of the acceptance list: one more than maxUrls lets a run fill.
inline constexpr std::int32_t kUrlListSlots = 5001;

// The part of the run state that the page readers and the accept step write.
struct HarvestState {
    UrlSlots urlList = UrlSlots(kUrlListSlots);
    std::int32_t urlCount = 0;
    std::int32_t maxUrls = 5000;
    PerEngine<std::int32_t> engineTotal;
    PerEngine<std::int32_t> engineRunHits;
    PerEngine<std::int32_t> engineHits;
    std::int32_t yahooCategoryCount = 0;
    std::int32_t yahooSiteCount = 0;
};

}  // namespace skimora
