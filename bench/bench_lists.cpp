// Saving and loading result lists of the sizes a user keeps, each timed by the wall clock in a
// fresh process (a child of this program started for that one call, as a user's first save or
// load runs), beside the same bytes written with write() and fsync(), or read with read(), in
// a fresh process too; and the memory a load makes resident beside the file's size. Then
// skimora-cli's show of a list in tsv and json beside cat of the file, and its peak memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchPages.h"
#include "ChildProcess.h"
#include "FigureTable.h"
#include "Measure.h"
#include "MemoryUse.h"
#include "ResultListFile.h"
#include "TempFolder.h"

using namespace skimora;
using namespace skimora::bench;

namespace {

// A list of the hits as a search leaves it: the header, the hits, the empty row.
ResultGrid listOf(const std::vector<engines::CorpusPage>& hits) {
    ResultGrid grid;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        grid.setCells(grid.rowCount() - 1,
                      {hits[i].title, hits[i].address, gridName(kAllEngines[i % kEngineCount])});
        grid.appendRow();
    }
    return grid;
}

void fail(const std::string& what) {
    throw std::runtime_error(what + " failed");
}

void writeRaw(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        fsync(fd) != 0 || close(fd) != 0) {
        fail("write");
    }
}

std::size_t readRaw(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        fail("read");
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    if (got != static_cast<ssize_t>(bytes.size())) {
        fail("read");
    }
    keep(bytes.back());
    return bytes.size();
}

// One call as a child: "--save N PATH", "--write N PATH", "--load N PATH" or "--read PATH".
// Says "seconds S" for the call alone, and a load also "grew BYTES", the growth of the peak
// resident memory over the load.
int child(int argc, char** argv, const std::vector<std::string>& args) {
    // Inside a Qt program, as the window and skimora-cli save and load: Qt's own start is
    // over before the user's first save.
    const QCoreApplication app(argc, argv);
    const std::string& mode = args[0];
    const std::string& path = args.back();
    const int results = args.size() == 3 ? std::stoi(args[1]) : 0;
    if (mode == "--save" || mode == "--write") {
        // The hits stay to the end: were they freed here, the save's first large allocation
        // would pay for tidying the heap they leave.
        const std::vector<engines::CorpusPage> hits = benchHits(static_cast<std::size_t>(results));
        const ResultGrid grid = listOf(hits);
        const std::string bytes = mode == "--write" ? encodeResultList(grid) : std::string();
        const Clock::time_point start = Clock::now();
        if (mode == "--save") {
            writeResultList(grid, path);
        } else {
            writeRaw(path, bytes);
        }
        std::printf("seconds %.9f\n", secondsSince(start));
    } else if (mode == "--load") {
        ResultGrid grid;
        if (!resetPeakResident()) {
            fail("resetting the peak resident size");
        }
        const std::size_t before = residentBytes();
        const Clock::time_point start = Clock::now();
        readResultList(path, grid);
        const double seconds = secondsSince(start);
        const std::size_t peak = peakResidentBytes();
        if (grid.rowCount() != results + 2) {
            fail("the load of " + std::to_string(results) + " rows");
        }
        std::printf("seconds %.9f\ngrew %zu\n", seconds, peak > before ? peak - before : 0);
    } else {
        const Clock::time_point start = Clock::now();
        keep(readRaw(path));
        std::printf("seconds %.9f\n", secondsSince(start));
    }
    return 0;
}

// The number the child said after `name`.
double said(const ChildRun& run, const std::string& name) {
    for (const std::string& line : run.lines) {
        if (line.rfind(name + " ", 0) == 0) {
            return std::stod(line.substr(name.size() + 1));
        }
    }
    throw std::runtime_error("the child did not say its " + name);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Unit { Time, Memory };

// One figure beside its baseline, with its target (none: 0, a row to watch).
void printFigure(const std::string& figure, double value, const std::string& baseline, double base,
                 double target, Unit unit) {
    const auto shown = [unit](double v) { return unit == Unit::Time ? duration(v) : mebibytes(v); };
    const double ratio = value / base;
    printRow({figure, shown(value), baseline, shown(base), ratio,
              target > 0 ? "<= " + ratioText(target) : "", ratio <= target});
}

struct ListSize {
    int results;
    bool targets;  // false: a row that shows how the times grow, with no target
};

void benchList(const ListSize& list, int rounds) {
    const TempFolder folder;
    const std::string self = thisProgram();
    const std::string count = std::to_string(list.results);
    const std::string saved = folder.file("list.skz");
    const std::string raw = folder.file("raw.skz");
    std::vector<double> saves, writes, loads, reads, grew;
    for (int r = 0; r < rounds; ++r) {
        saves.push_back(said(runChild({self, "--save", count, saved}), "seconds"));
        writes.push_back(said(runChild({self, "--write", count, raw}), "seconds"));
        const ChildRun loaded = runChild({self, "--load", count, saved});
        loads.push_back(said(loaded, "seconds"));
        grew.push_back(said(loaded, "grew"));
        reads.push_back(said(runChild({self, "--read", saved}), "seconds"));
    }
    const double fileSize = static_cast<double>(fileBytes(saved).size());
    if (fileBytes(saved) != fileBytes(raw)) {
        throw std::runtime_error("the saved list differs from the bytes written");
    }
    const std::string rows =
        "list of " + std::to_string(list.results) + " results (" + mebibytes(fileSize) + ")";
    const auto row = [&](const std::string& figure, double value, const std::string& baseline,
                         double base, double target, Unit unit) {
        printFigure(figure, value, baseline, base, list.targets ? target : 0, unit);
    };
    row("save a " + rows, median(saves), "write() and fsync() of the same bytes", median(writes),
        2.0, Unit::Time);
    row("load a " + rows, median(loads), "read() of the file", median(reads), 3.0, Unit::Time);
    row("memory of loading a " + rows, median(grew), "the file's size", fileSize, 2.0,
        Unit::Memory);
}

// A show is a load (at most three times a read(), as above), then about as many bytes written
// as cat writes (json: 1.4 times as many), in a program that starts Qt Core first.
constexpr double kShowTimeTarget = 5.0;

// `skimora-cli show` of a saved list, in tsv and in json, each in a process of its own with its
// output to a file, beside `cat` of the same list file to a file; and the peak resident memory
// of each show beside the file's size.
void benchShow(int results, int rounds) {
    const TempFolder folder;
    const std::string list = folder.file("list.skz");
    runChild({thisProgram(), "--save", std::to_string(results), list});
    const std::string out = folder.file("shown");
    const auto show = [&](const char* format) {
        // The peak a child is counted with includes this process's memory at the start.
        if (!resetPeakResident()) {
            fail("resetting the peak resident size");
        }
        const std::size_t ours = residentBytes();
        const ChildRun run =
            runChild({SKIMORA_BENCH_CLI, "show", "--format", format, list}, {{}, out});
        if (run.peakResidentBytes <= ours) {
            fail("measuring show's memory apart from the bench's own");
        }
        return run;
    };
    std::vector<double> cats, tsv, json, tsvPeak, jsonPeak;
    for (int r = 0; r < rounds; ++r) {
        cats.push_back(runChild({"/bin/cat", list}, {{}, out}).wallSeconds);
        const ChildRun t = show("tsv");
        tsv.push_back(t.wallSeconds);
        tsvPeak.push_back(static_cast<double>(t.peakResidentBytes));
        if (r == 0) {
            const std::string shown = fileBytes(out);
            if (std::count(shown.begin(), shown.end(), '\n') != results) {
                fail("the show of " + std::to_string(results) + " rows");
            }
        }
        const ChildRun j = show("json");
        json.push_back(j.wallSeconds);
        jsonPeak.push_back(static_cast<double>(j.peakResidentBytes));
    }
    const double fileSize = static_cast<double>(fileBytes(list).size());
    const std::string rows =
        "show of " + std::to_string(results) + " results (" + mebibytes(fileSize) + ")";
    const auto row = [&](const std::string& figure, double value, const std::string& baseline,
                         double base, double target,
                         Unit unit) { printFigure(figure, value, baseline, base, target, unit); };
    row("tsv " + rows, median(tsv), "cat of the list file", median(cats), kShowTimeTarget,
        Unit::Time);
    row("json " + rows, median(json), "cat of the list file", median(cats), kShowTimeTarget,
        Unit::Time);
    row("peak memory of the tsv " + rows, median(tsvPeak), "the file's size", fileSize, 3.0,
        Unit::Memory);
    row("peak memory of the json " + rows, median(jsonPeak), "the file's size", fileSize, 3.0,
        Unit::Memory);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] != "--quick") {
            return child(argc, argv, args);
        }
        const bool quick = !args.empty();
        printNote(
            "result lists: each save, load, write() and read() in a Qt Core program of "
            "its own (a child started for that one call), timed by the wall clock around "
            "the call; rounds interleaved, medians; the files in the system's temporary "
            "folder; memory: the growth of the loading child's peak resident memory "
            "(VmHWM, reset before the load)");
        benchList({5000, true}, quick ? 3 : 11);
        benchList({100000, true}, quick ? 3 : 11);
        printNote(
            "show: skimora-cli show FILE and cat FILE, each a process of its own writing to a "
            "file, timed by the wall clock from its start to its end; rounds interleaved, "
            "medians; memory: the show's peak resident memory (wait4), the whole program's");
        benchShow(100000, quick ? 3 : 11);
        benchList({kMaxListRows - 2, false}, 3);  // the most a list file holds
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_lists: %s\n", e.what());
        return 1;
    }
    return 0;
}
