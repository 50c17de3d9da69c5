/*
 * Checks the state, the grid and the view that a page reader leaves behind, and aborts through
 * FUZZ_CHECK at the first rule broken. startRun comes before the read, because checkReaderResult
 * takes every count as starting from zero. The grid is the base of the comparison: its rows
 * between the header and the empty last row must agree with the accepted addresses, the hits per
 * engine and the count label.
 */
#include "HarvestChecks.h"

#include <set>
#include <string_view>

#include "FuzzCheck.h"

namespace skimora::fuzz {

// The address list is not cleared: urlCount says how much of it counts, and checkReaderResult
// looks at no entry beyond the grid's rows.
void startRun(HarvestState& state) {
    state.urlCount = 0;
    state.maxUrls = 5000;
    state.engineTotal.fill(0);
    state.engineRunHits.fill(0);
    state.engineHits.fill(0);
    state.yahooCategoryCount = 0;
    state.yahooSiteCount = 0;
}

bool hasHttpInAnyCase(std::string_view address) {
    // The bound is written as a sum because size() - 4 would wrap round to a huge number for an
    // address of under four characters.
    for (std::size_t i = 0; i + 4 <= address.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < 4 && match; ++k) {
            char c = address[i + k];
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            match = c == "HTTP"[k];
        }
        if (match) {
            return true;
        }
    }
    return false;
}

namespace {

bool oneLine(std::string_view text) {
    // The length 3 is needed for the NUL to be one of the characters searched for; without it the
    // set would end at LF.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

void checkReaderResult(EngineId engine, const HarvestState& state, const ResultGrid& grid,
                       const RecordingView& view, bool finished) {
    FUZZ_CHECK(grid.colCount() == ResultGrid::kColumns, "three columns");
    FUZZ_CHECK(grid.rowCount() >= 2, "header row and empty row");
    for (int c = 0; c < ResultGrid::kColumns; ++c) {
        FUZZ_CHECK(std::string_view(grid.cell(c, 0)) == kHeaderTexts[c], "header row kept");
        FUZZ_CHECK(grid.cell(c, grid.rowCount() - 1).empty(), "one empty last row");
    }
    // The header and the empty last row are taken off, so the results are rows 1 to rows; a grid
    // of 5 rows holds 3 results.
    const int rows = grid.rowCount() - 2;
    FUZZ_CHECK(state.urlCount >= 0 && state.urlCount <= state.maxUrls, "urlCount <= maxUrls");
    FUZZ_CHECK(rows == state.urlCount, "one row per accepted address");
    std::set<std::string, std::less<>> seen;
    for (int r = 1; r <= rows; ++r) {
        const std::string_view address = grid.cell(1, r);
        FUZZ_CHECK(address.size() >= 8, "address of 8 characters or more");
        FUZZ_CHECK(hasHttpInAnyCase(address), "address holds HTTP");
        // insert reports false for an address already in the set, which is how a repeated one is
        // found.
        FUZZ_CHECK(seen.insert(std::string(address)).second, "address new in the run");
        FUZZ_CHECK(std::string_view(state.urlList[static_cast<std::size_t>(r - 1)]) == address,
                   "acceptance list in row order");
        FUZZ_CHECK(std::string_view(grid.cell(2, r)) == gridName(engine), "engine column");
        FUZZ_CHECK(oneLine(grid.cell(0, r)) && oneLine(address), "cells cut from one line");
        if (engine == EngineId::AltaVista) {
            FUZZ_CHECK(address.find('%') == std::string_view::npos, "AltaVista drops % addresses");
        }
        if (engine != EngineId::Yahoo) {
            FUZZ_CHECK(address.find('"') == std::string_view::npos, "standard cut ends at a quote");
        }
    }
    // Engines other than the one read must still stand at zero, so a hit booked to the wrong
    // engine shows up here.
    for (const EngineId e : kAllEngines) {
        const int expected = e == engine ? rows : 0;
        FUZZ_CHECK(state.engineHits[e] == expected && state.engineRunHits[e] == expected,
                   "hits counted for the engine that delivered them");
    }
    if (finished) {
        // The label must have been shown exactly once, with the final number; a refresh after each
        // row would fail here.
        FUZZ_CHECK(view.counts.size() == 1 && view.counts[0] == std::to_string(rows),
                   "count label refreshed once, last");
    } else {
        FUZZ_CHECK(view.counts.empty(), "a failed total leaves the count label alone");
    }
    if (engine == EngineId::Lycos) {
        FUZZ_CHECK(view.totals.empty() && state.engineTotal[EngineId::Lycos] == 0,
                   "Lycos records no total");
    }
}

}  // namespace skimora::fuzz
