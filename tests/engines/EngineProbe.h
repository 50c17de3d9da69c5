#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Corpus.h"
#include "EngineId.h"
#include "Harvest.h"
#include "HarvestState.h"
#include "ResultGrid.h"

namespace skimora::engines::probe {

// What the readers show besides the grid.
class RecordingView : public HarvestView {
public:
    void showEngineTotal(EngineId e, const std::string& caption) override { totals[e] = caption; }
    void showCount(const std::string& caption) override { count = caption; }

    std::map<EngineId, std::string> totals;
    std::string count;
};

// The share of the run state a reader writes, its grid and its view, kept across pages the way
// one search run keeps them.
struct ReaderRun {
    HarvestState state;
    ResultGrid grid;
    RecordingView view;
    Harvest harvest{state, grid, view};

    // Title and address of every data row so far.
    std::vector<std::pair<std::string, std::string>> rows() const;
};

// The body of the stand-in's answer to a request for `url` sent as to a proxy; fails the
// test (empty body) unless the answer is "HTTP/1.0 200 OK" with an HTML page.
std::string fetchPage(const Corpus& corpus, const std::string& url);

// Runs the engine's own page reader over the page.
void readPage(EngineId engine, const std::string& page, ReaderRun& run);

// The corpus the page tests search: 150 pages, where page i holds "apple" when i is even,
// "pear" when i is a multiple of 3, "plum" when a multiple of 5, and "games" when a multiple
// of 7.
Corpus fruitCorpus();
// Its page number of an address, -1 for a foreign one.
int fruitPageOf(const std::string& address);

}  // namespace skimora::engines::probe
