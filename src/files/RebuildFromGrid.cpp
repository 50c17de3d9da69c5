#include <algorithm>

#include "ResultListFile.h"
#include "TextCuts.h"

namespace skimora {

namespace {

constexpr int kAddressColumn = 1;
constexpr int kEngineColumn = 2;

}  // namespace

void rebuildFromGrid(const ResultGrid& grid, HarvestState& state) {
    state.engineHits.fill(0);
    const int rows = grid.rowCount();
    const int slots = static_cast<int>(state.urlList.size());
    for (int r = 0; r < rows; ++r) {
        if (r < slots) {
            state.urlList[static_cast<std::size_t>(r)] = grid.cell(kAddressColumn, r);
        }
        const std::string engine = upperAscii(grid.cell(kEngineColumn, r));
        for (EngineId e : kAllEngines) {
            if (engine == engineKey(e)) {
                state.engineHits[e] += 1;
                break;
            }
        }
    }
    // Every row but the last counts, as far as its address was stored.
    state.urlCount = std::clamp(rows - 1, 0, std::min(rows, slots));
}

}  // namespace skimora
