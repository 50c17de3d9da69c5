// The page readers on the pages a search meets: the stand-in's own first pages and pages
// of the size engines send, each beside a memchr split of the same page into its lines; and
// on a long page, to show how a reader's time grows. Rows to watch: they have no target.
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchPages.h"
#include "FigureTable.h"
#include "Harvest.h"
#include "Measure.h"
#include "PageLines.h"

using namespace skimora;
using namespace skimora::bench;

namespace {

// A window that shows nothing: the readers' captions cost only their making.
class NullView : public HarvestView {
public:
    void showEngineTotal(EngineId, const std::string&) override {}
    void showCount(const std::string&) override {}
};

// A fresh run state, grid and view, as a run holds them before its first page.
struct FreshHarvest {
    HarvestState state;
    ResultGrid grid;
    NullView view;
    Harvest harvest{state, grid, view};
};

// The stand-in's pages for a word that every engine finds on many pages.
constexpr std::string_view kQuery = "the";
// Engine-size pages, spread over the sizes engines send: 117 KB for the first engine, 8 KB more
// for each after it.
constexpr std::size_t kFirstEngineSize = 117000;
constexpr std::size_t kEngineSizeStep = 8000;
constexpr std::size_t kLongPage = std::size_t{4} << 20;

// The page's lines by the C library: memchr from each line's start to its LF (the pages end
// every line with a LF alone), each line's length added up so that none is skipped.
std::size_t memchrLineSplit(const std::string& page) {
    const char* p = page.data();
    const char* const end = p + page.size();
    std::size_t total = 0;
    while (p < end) {
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        const char* const lineEnd = lf != nullptr ? lf : end;
        total += static_cast<std::size_t>(lineEnd - p);
        p = lineEnd + 1;
    }
    return total;
}

// Times the engine's reader on the page, each call on a fresh run state, beside the memchr
// split; checks first that it takes every hit.
void timeReader(const EngineRow& engine, const BenchPage& page, const std::string& what,
                const MeasureOptions& options) {
    std::unique_ptr<FreshHarvest> desk;
    const Work read{[&] {
                        engine.reader(desk->harvest, PageLines(page.html));
                        keep(desk->grid.rowCount());
                    },
                    [&] { desk = std::make_unique<FreshHarvest>(); }};
    const Work split{[&] { keep(memchrLineSplit(page.html)); }};
    read.prepare();
    read.run();
    if (desk->grid.rowCount() != page.rows + 2) {
        throw std::runtime_error(std::string(engine.gridName) + " took " +
                                 std::to_string(desk->grid.rowCount() - 2) + " of " +
                                 std::to_string(page.rows) + " hits on its " + what);
    }
    const std::vector<double> t = measureInterleaved({&read, &split}, options);
    printRow({std::string(engine.gridName) + " reader, " + what, duration(t[0]),
              "memchr line split of the same page", duration(t[1]), t[0] / t[1], "", false});
}

}  // namespace

int main(int argc, char** argv) {
    MeasureOptions options;
    if (argc > 1 && std::string(argv[1]) == "--quick") {
        options.rounds = 3;
        options.minBatchSeconds = 0.01;
    }
    try {
        printNote(
            "readers: processor time per page, each call on a fresh run state, the page's "
            "lines walked and every hit accepted into the grid; stand-in pages: "
            "skimora-engines' first page of each engine for \"" +
            std::string(kQuery) + "\"; engine-size pages: " + std::to_string(kEngineSizeHits) +
            " hits with the markup engines send beside them; long pages: hits of 2000 "
            "addresses repeated; medians of " +
            std::to_string(options.rounds) + " interleaved rounds");
        for (const EngineRow& engine : kEngineTable) {
            const BenchPage page = standInPage(engine.id, kQuery);
            timeReader(engine, page,
                       "stand-in page (" + kilobytes(static_cast<double>(page.html.size())) + ", " +
                           std::to_string(page.rows) + " hits)",
                       options);
        }
        for (const EngineRow& engine : kEngineTable) {
            const BenchPage page = engineSizePage(
                engine.id,
                kFirstEngineSize + kEngineSizeStep * static_cast<std::size_t>(index(engine.id)));
            timeReader(engine, page,
                       "engine-size page (" + kilobytes(static_cast<double>(page.html.size())) +
                           ", " + std::to_string(page.rows) + " hits)",
                       options);
        }
        for (const EngineRow& engine : kEngineTable) {
            timeReader(engine, longPage(engine.id, kLongPage), "4 MiB page", options);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_readers: %s\n", e.what());
        return 1;
    }
    return 0;
}
