#include <algorithm>
#include <optional>

#include "GridColumn.h"
#include "ResultListFile.h"
#include "TextCuts.h"

namespace skimora {

void rebuildFromGrid(const ResultGrid& grid, HarvestState& state) {
    state.engineHits.fill(0);
    const int rows = grid.rowCount();
    const int slots = static_cast<int>(state.urlList.size());
    for (int r = 0; r < rows; ++r) {
        if (r < slots) {
            state.urlList[static_cast<std::size_t>(r)] = grid.cell(GridColumn::Address, r);
        }
        if (const std::optional<EngineId> e =
                engineWithKey(upperAscii(grid.cell(GridColumn::Engine, r)))) {
            state.engineHits[*e] += 1;
        }
    }
    // Every row but the last counts, as far as its address was stored.
    state.urlCount = std::clamp(rows - 1, 0, std::min(rows, slots));
}

}  // namespace skimora
