// The pure harvesting and file work: the seven page readers, the memory of loading a page for
// its reader, the accept step, and the result list file, each against the bare work it cannot
// do without.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Acceptance.h"
#include "BenchPages.h"
#include "FigureTable.h"
#include "Measure.h"
#include "MemoryUse.h"
#include "NullView.h"
#include "PageFile.h"
#include "PageLines.h"
#include "Readers.h"
#include "ResultListFile.h"
#include "ResultListFormat.h"
#include "TempFolder.h"

using namespace skimora;
using namespace skimora::bench;

namespace {

void writeRaw(const std::string& path, const std::string& bytes, bool flush = false);

// The page sizes each reader is timed on.
constexpr std::array<std::size_t, 2> kPageSizes = {std::size_t{4} << 20, std::size_t{64} << 20};
// Distinct addresses on a reader's page. A long page lists the same sites again and again, as
// the engines' pages of one query do; the grid stays below its 5000 rows.
std::size_t kDistinctOnPage = 2000;
constexpr int kListRows = 5000;
constexpr int kLargeListRows = 1000000;

struct ReaderOf {
    EngineId engine;
    PageReader reader;
};

constexpr std::array<ReaderOf, kEngineCount> kReaders = {{
    {EngineId::Infoseek, &readInfoseekPage},
    {EngineId::AltaVista, &readAltaVistaPage},
    {EngineId::Excite, &readExcitePage},
    {EngineId::HotBot, &readHotBotPage},
    {EngineId::Lycos, &readLycosPage},
    {EngineId::WebCrawler, &readWebCrawlerPage},
    {EngineId::Yahoo, &readYahooPage},
}};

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

std::string sizeName(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

void benchReaders(const MeasureOptions& options, const std::string& only) {
    const std::vector<engines::CorpusPage> pool = benchHits(kDistinctOnPage);
    printNote("readers: pages of 4 and 64 MiB per engine, hits repeating " +
              std::to_string(kDistinctOnPage) +
              " distinct addresses; each call walks the page's lines and reads it on a fresh run "
              "state; baselines: a memchr line split and a memcpy of the same page");
    for (const std::size_t size : kPageSizes) {
        for (const ReaderOf& r : kReaders) {
            if (!only.empty() && only != gridName(r.engine)) {
                continue;
            }
            const std::string page = enginePageOfSize(r.engine, size, pool, kDistinctOnPage);
            std::string copy(page.size(), '\0');
            std::unique_ptr<FreshHarvest> desk;
            const Work read{[&] {
                                r.reader(desk->harvest, PageLines(page));
                                keep(desk->grid.rowCount());
                            },
                            [&] { desk = std::make_unique<FreshHarvest>(); }};
            const Work split{[&] { keep(memchrLineSplit(page)); }};
            const Work copied{[&] {
                std::memcpy(copy.data(), page.data(), page.size());
                keep(copy.back());
            }};
            // Every hit harvested: each distinct address once.
            read.prepare();
            read.run();
            if (desk->grid.rowCount() != static_cast<int>(kDistinctOnPage) + 2) {
                throw std::runtime_error(std::string(gridName(r.engine)) + " harvested " +
                                         std::to_string(desk->grid.rowCount() - 2) + " rows");
            }
            const std::vector<double> t = measureInterleaved({&read, &split, &copied}, options);
            const double bytes = static_cast<double>(page.size());
            const std::string name =
                std::string(gridName(r.engine)) + " reader, " + sizeName(size) + " page";
            printRow({name, megabytesPerSecond(bytes, t[0]), "memchr line split of the same page",
                      megabytesPerSecond(bytes, t[1]), t[0] / t[1], "<= 4.00x",
                      t[0] / t[1] <= 4.0});
            printRow({name, megabytesPerSecond(bytes, t[0]), "memcpy of the same page",
                      megabytesPerSecond(bytes, t[2]), t[0] / t[2], "(for comparison)", true});
        }
    }
}

// What loading a page for its reader made resident, measured in a child process of its own
// (this program started again with --load-page): the page loaded and read by the Infoseek
// reader on a run state made beforehand.
std::size_t pageLoadPeak(const std::string& self, const std::string& path) {
    const std::string command = "'" + self + "' --load-page '" + path + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (child == nullptr) {
        throw std::runtime_error("cannot start " + command);
    }
    char line[128] = {};
    long long grew = -1;
    while (std::fgets(line, sizeof line, child) != nullptr) {
        std::sscanf(line, "grew %lld", &grew);
    }
    if (::pclose(child) != 0 || grew < 0) {
        throw std::runtime_error("the page load child failed: " + command);
    }
    return static_cast<std::size_t>(grew);
}

int loadPageChild(const std::string& path) {
    FreshHarvest desk;
    const std::size_t before = residentBytes();
    if (!resetPeakResident()) {
        std::fprintf(stderr, "cannot reset the peak resident size\n");
        return 1;
    }
    {
        const PageText page = loadPageLines(path);
        readInfoseekPage(desk.harvest, page.lines());
        keep(desk.grid.rowCount());
    }
    const std::size_t peak = peakResidentBytes();
    std::printf("grew %zu\n", peak > before ? peak - before : 0);
    return 0;
}

void benchPageMemory(const std::string& self) {
    const TempFolder folder;
    const std::vector<engines::CorpusPage> pool = benchHits(kDistinctOnPage);
    std::string typical =
        enginePageOfSize(EngineId::Infoseek, kPageByteLimit, pool, kDistinctOnPage);
    typical.resize(kPageByteLimit);
    const std::string bare(kPageByteLimit, '\n');
    printNote("page memory: a " + sizeName(kPageByteLimit) +
              " scratch file loaded and read by the Infoseek reader in a child process; the "
              "growth of its peak resident memory (VmHWM, reset before the load)");
    for (const auto& [what, bytes] :
         {std::pair<std::string, const std::string*>{"typical lines", &typical},
          {"bare line ends", &bare}}) {
        const std::string path = folder.file("page.tmp");
        writeRaw(path, *bytes);
        const double grew = static_cast<double>(pageLoadPeak(self, path));
        const double size = static_cast<double>(bytes->size());
        printRow({"peak memory, loading a " + sizeName(kPageByteLimit) + " page of " + what +
                      " for its reader",
                  mebibytes(grew), "the page's size", mebibytes(size), grew / size, "<= 2.00x",
                  grew / size <= 2.0});
    }
}

struct Row {
    std::string title, address;
    EngineId engine;
};

std::vector<Row> distinctRows(int count) {
    std::vector<Row> rows;
    const std::vector<engines::CorpusPage> hits = benchHits(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back({hits[static_cast<std::size_t>(i)].title,
                        hits[static_cast<std::size_t>(i)].address,
                        kAllEngines[static_cast<std::size_t>(i) % kEngineCount]});
    }
    return rows;
}

void benchAcceptance(const std::vector<Row>& rows, const MeasureOptions& options) {
    std::unique_ptr<FreshHarvest> desk;
    const Work accept{[&] {
                          for (const Row& r : rows) {
                              acceptHit(desk->harvest, r.engine, r.title, r.address);
                          }
                          keep(desk->grid.rowCount());
                      },
                      [&] { desk = std::make_unique<FreshHarvest>(); }};
    std::unique_ptr<std::vector<std::array<std::string, 3>>> plain;
    const Work store{
        [&] {
            for (const Row& r : rows) {
                plain->push_back({r.title, r.address, std::string(gridName(r.engine))});
            }
            keep(plain->size());
        },
        [&] { plain = std::make_unique<std::vector<std::array<std::string, 3>>>(); }};
    const PairTiming t = measurePair(accept, store, options);
    printRow({"acceptHit, 5000 distinct addresses, empty grid", milliseconds(t.figure),
              "the same rows stored in a plain vector", milliseconds(t.baseline), t.ratio(),
              "<= 50 ms", t.figure <= 0.050});
}

void writeRaw(const std::string& path, const std::string& bytes, bool flush) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (flush && ::fsync(fd) != 0) || ::close(fd) != 0) {
        throw std::runtime_error("raw write failed");
    }
}

std::string readRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        throw std::runtime_error("raw read failed");
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("raw read failed");
    }
    return bytes;
}

// Times the save of `source` and the load of what it wrote, each beside the plain write() and
// fsync() or read() of the same bytes, and checks that the load gives back those bytes. The
// source is dropped once saved, so that a large list is loaded without it beside it.
void benchSaveAndLoad(std::unique_ptr<ResultGrid> source, const std::string& bytes,
                      const std::string& rows, double saveTarget, double loadTarget,
                      const MeasureOptions& options) {
    const TempFolder folder;
    const std::string listPath = folder.file("list.skz");
    const std::string rawPath = folder.file("raw.skz");
    const auto target = [](double ratio) { return "<= " + ratioText(ratio); };

    const Work save{[&] { writeResultList(*source, listPath); }};
    const Work rawWrite{[&] { writeRaw(rawPath, bytes, true); }};
    const PairTiming s = measurePair(save, rawWrite, options);
    printRow({"save a " + rows + " result list", milliseconds(s.figure),
              "write() and fsync() of the same bytes", milliseconds(s.baseline), s.ratio(),
              target(saveTarget), s.ratio() <= saveTarget});
    source.reset();

    std::unique_ptr<ResultGrid> loaded;
    const Work load{[&] {
                        readResultList(listPath, *loaded);
                        keep(loaded->rowCount());
                    },
                    [&] { loaded = std::make_unique<ResultGrid>(); }};
    const Work rawRead{[&] { keep(readRaw(listPath).size()); }};
    load.prepare();
    load.run();
    if (encodeResultList(*loaded) != bytes) {
        throw std::runtime_error("the loaded list differs from the saved one");
    }
    loaded.reset();
    const PairTiming l = measurePair(load, rawRead, options);
    printRow({"load a " + rows + " result list", milliseconds(l.figure), "read() of the same bytes",
              milliseconds(l.baseline), l.ratio(), target(loadTarget), l.ratio() <= loadTarget});
}

void benchListFile(const std::vector<Row>& rows, const MeasureOptions& options) {
    auto source = std::make_unique<FreshHarvest>();
    for (const Row& r : rows) {
        acceptHit(source->harvest, r.engine, r.title, r.address);
    }
    const std::string bytes = encodeResultList(source->grid);
    printNote("result list: " + std::to_string(kListRows) + " rows, " + mebibytes(bytes.size()) +
              ", in the system's temporary folder");
    auto grid = std::make_unique<ResultGrid>(std::move(source->grid));
    benchSaveAndLoad(std::move(grid), bytes, "5000-row", 3.0, 2.5, options);
}

// A grid of `results` rows as a long series of runs would leave it: the 5000 hits of the
// corpus again and again, their addresses made distinct by a query part.
std::unique_ptr<ResultGrid> largeGrid(int results) {
    const std::vector<Row> pool = distinctRows(kListRows);
    auto grid = std::make_unique<ResultGrid>();
    for (int i = 0; i < results; ++i) {
        const Row& r = pool[static_cast<std::size_t>(i) % pool.size()];
        const std::size_t copy = static_cast<std::size_t>(i) / pool.size();
        const int row = grid->rowCount() - 1;
        if (copy == 0) {
            grid->setCells(row, {r.title, r.address, gridName(r.engine)});
        } else {
            const std::string address =
                r.address + (r.address.find('?') == std::string::npos ? "?copy=" : "&copy=") +
                std::to_string(copy);
            grid->setCells(row, {r.title, address, gridName(r.engine)});
        }
        grid->appendRow();
    }
    return grid;
}

// Bytes the allocator has handed out and not had back.
std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void benchLargeListFile(const MeasureOptions& options) {
    MeasureOptions large = options;
    large.rounds = std::min(options.rounds, 5);  // each call moves 100 MiB
    // The header and the empty last row make up the list's million rows with the results.
    std::unique_ptr<ResultGrid> source = largeGrid(kLargeListRows - 2);
    const std::string bytes = encodeResultList(*source);
    const std::string rows = std::to_string(kLargeListRows / 1000000) + ",000,000-row";
    printNote("large result list: " + std::to_string(kLargeListRows) + " rows, " +
              mebibytes(static_cast<double>(bytes.size())) + "; the save flushes to disk, so " +
              "its baseline is write() and fsync() of the same bytes");
    benchSaveAndLoad(std::move(source), bytes, rows, 2.0, 2.0, large);

    const TempFolder folder;
    const std::string listPath = folder.file("large.skz");
    writeRaw(listPath, bytes);
    auto grid = std::make_unique<ResultGrid>();
    const std::size_t before = heapInUse();
    readResultList(listPath, *grid);
    const double held = static_cast<double>(heapInUse() - before);
    if (encodeResultList(*grid) != bytes) {
        throw std::runtime_error("the loaded large list differs from the saved one");
    }
    const double fileSize = static_cast<double>(bytes.size());
    printRow({"memory of a loaded " + rows + " result list", mebibytes(held), "the file's size",
              mebibytes(fileSize), held / fileSize, "<= 1.20x", held / fileSize <= 1.2});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--load-page") {
        return loadPageChild(argv[2]);
    }
    // Memory freed stays with the process: without this the allocator gives large blocks back
    // and takes them again now and then, and those page faults, not the work, decide a figure.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    MeasureOptions options;
    std::string only;  // one reader alone, by its grid name, for a profile
    std::string part;  // "readers", "memory", "accept", "list" or "large" alone
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--part" && i + 1 < argc) {
            part = argv[++i];
        } else if (arg == "--quick") {
            options.rounds = 3;
            options.minBatchSeconds = 0.01;
        } else if (arg == "--distinct" && i + 1 < argc) {
            kDistinctOnPage = std::stoul(argv[++i]);
        } else if (arg == "--reader" && i + 1 < argc) {
            only = argv[++i];
        }
    }
    try {
        if (part.empty() || part == "readers") {
            benchReaders(options, only);
        }
        if (part.empty() || part == "memory") {
            char self[4096] = {};
            const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
            if (n <= 0) {
                throw std::runtime_error("cannot find this program");
            }
            benchPageMemory(std::string(self, static_cast<std::size_t>(n)));
        }
        const std::vector<Row> rows = distinctRows(kListRows);
        if (part.empty() || part == "accept") {
            benchAcceptance(rows, options);
        }
        if (part.empty() || part == "list") {
            benchListFile(rows, options);
        }
        if (part.empty() || part == "list" || part == "large") {
            benchLargeListFile(options);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_harvest: %s\n", e.what());
        return 1;
    }
    return 0;
}
