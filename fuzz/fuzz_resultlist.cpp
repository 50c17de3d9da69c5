// File bytes through the result list reader: the grid, the counts and the acceptance list
// stay within their bounds whatever the bytes ask for.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ResultListFile.h"

using namespace skimora;

namespace {
void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ResultListCells cells;
    try {
        cells = decodeResultList(bytes);
    } catch (const ResultListError&) {
        return 0;
    }
    check(cells.cols >= 0 && cells.rows >= 0);
    check(cells.cols <= kMaxListColumns && cells.rows <= kMaxListRows);
    check(static_cast<std::int64_t>(cells.cols) * cells.rows <= kMaxListCells);
    check(cells.cellsByColumn.size() ==
          static_cast<std::size_t>(cells.cols) * static_cast<std::size_t>(cells.rows));
    for (const std::string& cell : cells.cellsByColumn) {
        check(cell.find('\r') == std::string::npos && cell.find('\n') == std::string::npos);
        check(cell.find('\x1a') == std::string::npos);
    }
    ResultGrid grid;
    grid.assign(cells.cols, cells.rows, std::move(cells.cellsByColumn));
    HarvestState state;
    rebuildFromGrid(grid, state);
    check(state.UrlCount >= 0 && state.UrlCount <= kUrlListSlots);
    std::int32_t hits = 0;
    for (EngineId e : kAllEngines) {
        check(state.EngineHits[e] >= 0);
        hits += state.EngineHits[e];
    }
    check(hits <= grid.rowCount());
    // Writing the grid again and reading that back gives the same cells.
    const ResultListCells again = decodeResultList(encodeResultList(grid));
    check(again.cols == grid.colCount() && again.rows == grid.rowCount());
    for (int c = 0; c < again.cols; ++c) {
        for (int r = 0; r < again.rows; ++r) {
            check(again.cellsByColumn[static_cast<std::size_t>(c) * again.rows + r] ==
                  grid.cell(c, r));
        }
    }
    return 0;
}
