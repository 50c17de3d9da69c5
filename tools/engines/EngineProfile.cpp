/*
 * Gives each engine its own repeatable view of the corpus by hashing page addresses with the
 * engine's seed.
 */
#include "EngineProfile.h"

#include "StandInTable.h"

namespace skimora::engines {

const EngineProfile& engineProfile(EngineId engine) {
    return standInRow(engine).profile;
}

std::uint32_t stableHash(std::uint32_t seed, std::string_view text) {
    std::uint32_t h = 2166136261u ^ seed;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // A final mix, so that nearby seeds give unrelated orders.
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

// The remainder runs from 0 to 99, so a share of 30 accepts 0 to 29; 0 accepts nothing, 100
// everything.
bool hasIndexed(const EngineProfile& profile, std::string_view address) {
    return stableHash(profile.seed, address) % 100u <
           static_cast<std::uint32_t>(profile.sharePercent);
}

}  // namespace skimora::engines
