#pragma once

#include <cstdint>
#include <string_view>

#include "EngineId.h"

namespace skimora::engines {

// How one engine sees the shared corpus: which share of the pages it has indexed and how it
// weighs what it finds. Each engine weighs differently, so the same query is ranked
// differently by each, and each knows pages that others miss.
struct EngineProfile {
    std::uint32_t seed;     // picks its pages and breaks its ties
    int sharePercent;       // of the corpus it has indexed
    int titleWeight;        // per occurrence of a term in the title
    int textWeight;         // per occurrence in the description
    int shortAddressBonus;  // for addresses close to a site's front page
};

const EngineProfile& engineProfile(EngineId engine);

// The most results any engine lists for one query, as the engines of the day did.
inline constexpr std::int32_t kResultCap = 1000;

// FNV-1a, so that every run of the stand-in picks and orders the same pages.
std::uint32_t stableHash(std::uint32_t seed, std::string_view text);

bool hasIndexed(const EngineProfile& profile, std::string_view address);

}  // namespace skimora::engines
