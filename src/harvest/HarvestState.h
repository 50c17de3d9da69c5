#pragma once

#include <cstdint>

#include "EngineId.h"
#include "UrlSlots.h"

namespace skimora {

// The most hits a run accepts.
inline constexpr std::int32_t kMaxUrls = 5000;
// Slots of the acceptance list: one more than maxUrls lets a run fill.
inline constexpr std::int32_t kUrlListSlots = kMaxUrls + 1;

// The part of the run state that the page readers and the accept step write.
struct HarvestState {
    UrlSlots urlList = UrlSlots(kUrlListSlots);
    std::int32_t urlCount = 0;
    std::int32_t maxUrls = kMaxUrls;
    PerEngine<std::int32_t> engineTotal;
    // Its hits accepted in this run: the site-count stop test weighs them.
    PerEngine<std::int32_t> engineRunHits;
    // Its rows in the grid since the grid was last cleared (Research) or loaded: kept across
    // runs, so the page limit bounds them over every run since.
    PerEngine<std::int32_t> engineHits;
    std::int32_t yahooCategoryCount = 0;
    std::int32_t yahooSiteCount = 0;
};

}  // namespace skimora
