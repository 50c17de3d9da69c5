// Result list file bytes into the decoder, the grid and the run state a load rebuilds, each
// held to the reference reading of the format (support/ReferenceResultList.cpp).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "HarvestState.h"
#include "ReferenceResultList.h"
#include "ResultListError.h"
#include "ResultListFile.h"
#include "ResultListFormat.h"

using namespace skimora;

namespace {

// Lists this large take seconds an input; their bounds are the unit tests' business.
constexpr std::int64_t kMaxFuzzedCells = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::ReferenceCounts counts;
    try {
        counts = fuzz::referenceCounts(bytes);
    } catch (const ResultListError& refused) {
        // The decoder, and the load's own layout, must refuse the same bytes with the same
        // message.
        try {
            decodeResultList(bytes);
            FUZZ_CHECK(false, "decoder accepted what the reference refused");
        } catch (const ResultListError& e) {
            FUZZ_CHECK(std::string(e.what()) == refused.what(), "same refusal");
        }
        try {
            std::string owned(bytes);
            layoutResultList(owned);
            FUZZ_CHECK(false, "the load's layout accepted what the reference refused");
        } catch (const ResultListError& e) {
            FUZZ_CHECK(std::string(e.what()) == refused.what(), "same refusal in the layout");
        }
        return 0;
    }
    const std::int64_t cells = std::int64_t{counts.cols} * counts.rows;
    FUZZ_CHECK(counts.cols >= 0 && counts.rows >= 0, "counts are not negative");
    FUZZ_CHECK(
        counts.cols <= kMaxListColumns && counts.rows <= kMaxListRows && cells <= kMaxListCells,
        "counts within the bounds");
    if (cells > kMaxFuzzedCells) {
        return 0;
    }
    const ResultListCells expected = fuzz::referenceDecode(bytes);

    const ResultListCells decoded = decodeResultList(bytes);
    FUZZ_CHECK(decoded.cols == expected.cols && decoded.rows == expected.rows, "same counts");
    FUZZ_CHECK(decoded.cellsByColumn == expected.cellsByColumn, "same cells");

    // The load's own path: the grid takes the file's bytes over.
    std::string owned(bytes);
    ResultListLayout layout = layoutResultList(owned);
    FUZZ_CHECK(layout.cols == expected.cols && layout.rows == expected.rows &&
                   layout.cells.cols() == expected.cols && layout.cells.rows() == expected.rows,
               "same counts in the layout");
    ResultGrid grid;
    grid.adopt(std::move(owned), std::move(layout.cells));
    FUZZ_CHECK(grid.colCount() == expected.cols && grid.rowCount() == expected.rows,
               "grid of the file's counts");
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            const CellText cell = grid.cell(c, r);
            FUZZ_CHECK(std::string_view(cell) ==
                           expected.cellsByColumn[static_cast<std::size_t>(c) *
                                                      static_cast<std::size_t>(expected.rows) +
                                                  static_cast<std::size_t>(r)],
                       "adopted cell");
            FUZZ_CHECK(cell.c_str()[cell.size()] == '\0', "cell ends with a NUL");
        }
    }
    FUZZ_CHECK(grid.cell(-1, 0).empty() && grid.cell(0, grid.rowCount()).empty(),
               "cells outside the grid are empty");

    // What a load derives from the rows (made once: its 5001 slots cost more than a list).
    static HarvestState state;
    rebuildFromGrid(grid, state);
    const int slots = static_cast<int>(state.urlList.size());
    FUZZ_CHECK(state.urlCount >= 0 && state.urlCount <= std::min(grid.rowCount(), slots),
               "urlCount within the list and the rows");
    FUZZ_CHECK(state.urlCount == std::max(0, std::min(grid.rowCount() - 1, slots)),
               "urlCount is the rows but the last");
    for (int i = 0; i < std::min(grid.rowCount(), slots); ++i) {
        FUZZ_CHECK(std::string_view(state.urlList[static_cast<std::size_t>(i)]) ==
                       std::string_view(grid.cell(1, i)),
                   "urlList holds the Address column");
    }
    int counted = 0;
    for (const EngineId e : kAllEngines) {
        FUZZ_CHECK(state.engineHits[e] >= 0, "hits not negative");
        counted += state.engineHits[e];
    }
    FUZZ_CHECK(counted <= grid.rowCount(), "no row counted twice");

    // Saved again: the counts and every cell, each on a line ending in CR LF, which the
    // reference reads back the same.
    const std::string saved = encodeResultList(grid);
    std::string written =
        std::to_string(expected.cols) + "\r\n" + std::to_string(expected.rows) + "\r\n";
    for (const std::string& cell : expected.cellsByColumn) {
        written += cell + "\r\n";
    }
    FUZZ_CHECK(saved == written, "saved bytes are the counts and the cells");
    const ResultListCells again = fuzz::referenceDecode(saved);
    FUZZ_CHECK(again.cols == expected.cols && again.rows == expected.rows &&
                   again.cellsByColumn == expected.cellsByColumn,
               "a saved list loads back the same");
    return 0;
}
