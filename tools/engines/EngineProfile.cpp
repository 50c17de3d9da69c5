/*
 * Keeps one fixed row of settings per engine and decides from a seeded hash of the address which
 * pages an engine has indexed, so nothing is stored per page.
 */
#include "EngineProfile.h"

#include <array>

namespace skimora::engines {

namespace {

// Rows must stand in index() order: engineProfile() looks them up by position without checking the
// id.
constexpr std::array<EngineProfile, kEngineCount> kProfiles = {{
    {EngineId::Infoseek, 0x1f3a5c77u, 75, 25, 6, 2, 0},
    {EngineId::AltaVista, 0x5e21b0c3u, 80, 10, 3, 3, 1},
    {EngineId::Excite, 0x9c4d12e5u, 65, 10, 4, 2, 2},
    {EngineId::HotBot, 0x3b87f091u, 70, 10, 5, 1, 4},
    {EngineId::Lycos, 0xa4163d2bu, 60, 10, 8, 1, 0},
    {EngineId::WebCrawler, 0x67e9c845u, 68, 25, 2, 2, 3},
    {EngineId::Yahoo, 0xd25b7a19u, 62, 20, 10, 1, 5},
}};

}  // namespace

const EngineProfile& engineProfile(EngineId engine) {
    return kProfiles[index(engine)];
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

bool hasIndexed(const EngineProfile& profile, std::string_view address) {
    // The remainder runs from 0 to 99, so a share of 75 accepts 0 to 74.
    return stableHash(profile.seed, address) % 100u <
           static_cast<std::uint32_t>(profile.sharePercent);
}

}  // namespace skimora::engines
