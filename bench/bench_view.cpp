// 5000 rows through the accept step into the real window's grid, until its table (the
// result list, through its model) has followed them and painted itself, offscreen.
#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "Acceptance.h"
#include "BenchPages.h"
#include "BenchWindow.h"
#include "FigureTable.h"
#include "Measure.h"
#include "NullView.h"

using namespace skimora;
using namespace skimora::bench;

namespace {

constexpr int kRows = 5000;

struct Row {
    std::string title, address;
    EngineId engine;
};

std::vector<Row> distinctRows() {
    std::vector<Row> rows;
    const std::vector<engines::CorpusPage> hits = benchHits(kRows);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        rows.push_back({hits[i].title, hits[i].address, kAllEngines[i % kEngineCount]});
    }
    return rows;
}

// A list of 30 rows in the window, its first ten titles `titleBytes` long (the rest short),
// shown and painted once.
void fillList(BenchWindow& window, std::size_t titleBytes) {
    ResultGrid& grid = window.form().grid();
    const std::string huge(titleBytes, 'w');
    for (int row = 1; row <= 30; ++row) {
        const std::string n = std::to_string(row);
        grid.setCells(row, {row <= 10 ? std::string_view(huge) : std::string_view("A short title"),
                            "http://www.example" + n + ".example/page.html", "AltaVista"});
        grid.appendRow();
    }
    window.showAndWait();
}

// The run state as a run starts it, and the grid as Research leaves it.
void freshRun(HarvestState& state, ResultGrid& grid) {
    state.urlCount = 0;
    state.engineHits.fill(0);
    state.engineRunHits.fill(0);
    grid.clear();
}

}  // namespace

int main(int argc, char** argv) {
    useOffscreenPlatform();
    QApplication app(argc, argv);
    MeasureOptions options;
    options.processorTime = false;  // painting belongs to the figure: the wall clock
    if (argc > 1 && std::string(argv[1]) == "--quick") {
        options.rounds = 3;
    }
    try {
        const std::vector<Row> rows = distinctRows();
        BenchWindow window;
        window.showAndWait();
        MainWindow& form = window.form();
        NullView view;  // the count label is the readers' business, not the accept step's
        Harvest windowHarvest{form.runState().harvest, form.grid(), view};
        const Work shown{[&] {
                             for (const Row& r : rows) {
                                 acceptHit(windowHarvest, r.engine, r.title, r.address);
                             }
                             settleEvents();
                         },
                         [&] {
                             freshRun(form.runState().harvest, form.grid());
                             settleEvents();
                         }};
        std::unique_ptr<FreshHarvest> bare;
        const Work accepted{[&] {
                                for (const Row& r : rows) {
                                    acceptHit(bare->harvest, r.engine, r.title, r.address);
                                }
                            },
                            [&] { bare = std::make_unique<FreshHarvest>(); }};
        shown.prepare();
        shown.run();
        auto* table = window.find<QTableView>("StringGrid1");
        if (table->model()->rowCount() != kRows + 1 || !window.errors().isEmpty()) {
            throw std::runtime_error("the table does not show the rows");
        }
        const PairTiming t = measurePair(shown, accepted, options);
        printRow({"5000 rows accepted into the window, table painted", milliseconds(t.figure),
                  "the same rows into a grid without a view", milliseconds(t.baseline), t.ratio(),
                  "<= 100 ms", t.figure <= 0.100});

        // One repaint of the list showing ten cells of 10 MiB, beside the same list with
        // short cells: a cell is painted only as far as its column can show it.
        BenchWindow hugeCells;
        fillList(hugeCells, 10 * 1024 * 1024);
        BenchWindow shortCells;
        fillList(shortCells, 13);
        auto* hugeTable = hugeCells.find<QTableView>("StringGrid1");
        auto* shortTable = shortCells.find<QTableView>("StringGrid1");
        if (hugeTable->rowAt(hugeTable->viewport()->height() - 1) < 10 &&
            hugeTable->rowAt(hugeTable->viewport()->height() - 1) != -1) {
            throw std::runtime_error("the list does not show the ten huge cells");
        }
        MeasureOptions paint;
        paint.rounds = options.rounds;
        const PairTiming r = measurePair({[&] { hugeTable->viewport()->repaint(); }},
                                         {[&] { shortTable->viewport()->repaint(); }}, paint);
        printRow({"repaint of the list showing ten 10 MiB cells", milliseconds(r.figure),
                  "the same list with short cells", milliseconds(r.baseline), r.ratio(), "<= 2x",
                  r.ratio() <= 2.0});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_view: %s\n", e.what());
        return 1;
    }
    return 0;
}
