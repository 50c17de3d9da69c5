#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Harvest.h"

namespace skimora::fuzz {

// A window that remembers what the readers showed.
class RecordingView : public HarvestView {
public:
    void showEngineTotal(EngineId, const std::string& caption) override {
        totals.push_back(caption);
    }
    void showCount(const std::string& caption) override { counts.push_back(caption); }

    std::vector<std::string> totals;
    std::vector<std::string> counts;
};

// Resets what a run start resets (and what the readers read): the count, the totals, the
// hits and the Yahoo counts.
void startRun(HarvestState& state);

// True when "HTTP" stands somewhere in the address, in any letter case.
bool hasHttpInAnyCase(std::string_view address);

// What a page read on a fresh run state must leave, whatever the page held: the header row
// and one empty last row, at most maxUrls rows, each admitted by addUrl's rules (8 characters
// or more, "HTTP" in any letter case, not seen before in the run) and counted for the engine,
// the acceptance list matching the rows, and the count label refreshed once unless a total
// failed to convert.
void checkReaderResult(EngineId engine, const HarvestState& state, const ResultGrid& grid,
                       const RecordingView& view, bool finished);

}  // namespace skimora::fuzz
