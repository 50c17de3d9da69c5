// A whole search against skimora-engines, a process of its own, used as the proxy: through the
// real window and its own HTTP client, offscreen, beside one curl process fetching the same
// addresses in the same order through the same proxy, and beside skimora-cli making the same
// search. Rounds interleave the three; medians.
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "BenchWindow.h"
#include "ChildProcess.h"
#include "CurlConfig.h"
#include "EngineProcess.h"
#include "FigureTable.h"
#include "Measure.h"
#include "RecordingHttp.h"
#include "TempFolder.h"

using namespace skimora;
using namespace skimora::bench;

namespace {

constexpr const char* kCurl = "/usr/bin/curl";
// Found on enough of skimora-engines' pages that every engine pages to its bound.
constexpr const char* kQuery = "the";

// One search, Search pressed to "[FINISHED]", in a window made for it.
struct SearchRun {
    // Empty until prepare() has run, so run(), check() and rows() may be called only after it.
    // Being optional, it lets one SearchRun build a new window for each search.
    std::optional<BenchWindow> window;
    quint16 port = 0;
    // Borrowed, and handed to each new window, so it must outlive them: main() declares the
    // RecordingHttp before the search, and it is therefore destroyed after it.
    HttpTransport* http = nullptr;

    // Does the work that must stay out of the samples: building the window, filling in proxy and
    // query, showing it and letting it go idle. Called before each run(), so that no search starts
    // on the grid of the one before.
    void prepare() {
        window.reset();
        window.emplace(http);
        window->find<QLineEdit>("ProxyHostEdit")->setText(QStringLiteral("127.0.0.1"));
        window->find<QLineEdit>("ProxyPortEdit")->setText(QString::number(port));
        window->find<QComboBox>("SearchCombo")->setEditText(QString::fromLatin1(kQuery));
        window->showAndWait();
        idleFor(300);
    }

    void run() {
        // Calls the click handler directly, then lets the event loop work until the window
        // settles. A search that failed may return from here too; check() tells the two apart.
        window->form().onSearchClicked();
        settleEvents();
    }

    void check() const {
        const QString status = window->find<QLabel>("ProgL")->text();
        // Both conditions are needed: a search that reaches the end but left an error in the
        // window's list is refused as well.
        if (status != QLatin1String("[FINISHED]") || !window->errors().isEmpty()) {
            throw std::runtime_error("the search ended with \"" + status.toStdString() + "\" " +
                                     window->errors().join(QLatin1String("; ")).toStdString());
        }
    }

    // Two of the grid's rows are not hits, so a grid of 52 rows counts as 50.
    int rows() { return window->form().grid().rowCount() - 2; }
};

// The processor time (user and system) of this process so far, all its threads.
double processSeconds() {
    // A running total since the process began: only the difference between two calls measures a
    // search.
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    // The microseconds of both times are added before scaling, and their sum may pass a million: 1
    // s 700000 us of user and 0 s 600000 us of system time give 1 + 1.3 = 2.3 s.
    return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) * 1e-6;
}

// A last line without a LF still counts, so "a\nb" and "a\nb\n" both give 2. A file that cannot be
// opened gives 0.
int linesIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    return lines;
}

// In seconds, one entry per round in each series.
struct Samples {
    std::vector<double> windowWall, windowCpu, curlWall, curlCpu, cliWall, cliCpu;
};

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform as it is constructed.
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    // "--profile N": N searches in the window and nothing else, for a profiler.
    const int profiled = argc > 2 && std::string(argv[1]) == "--profile" ? std::stoi(argv[2]) : 0;
    const int rounds = quick ? 3 : 11;
    try {
        if (!QFile::exists(QString::fromLatin1(kCurl))) {
            throw std::runtime_error("no curl at /usr/bin/curl");
        }
        const EngineProcess engines(SKIMORA_BENCH_ENGINES);
        RecordingHttp http;
        SearchRun search{{}, engines.port(), &http};
        // This first search warms the code and supplies the addresses and the row count that the
        // rest is held to.
        search.prepare();
        search.run();
        search.check();
        // These come on top of the search above, so "--profile 5" makes six.
        for (int i = 0; i < profiled; ++i) {
            search.prepare();
            search.run();
        }
        if (profiled > 0) {
            return 0;
        }
        // Taken before the rounds start, since each round compares the addresses of one search
        // with this list.
        const QStringList targets = http.takeAsked();
        const int rows = search.rows();

        const TempFolder folder;
        const std::string curlConfigPath = folder.file("curl.config");
        {
            // The inner scope closes the file before curl reads it.
            std::ofstream config(curlConfigPath, std::ios::binary);
            config << curlConfig(targets, engines.port(), folder.file("curl.page"));
            // Short text may sit in the stream's buffer, so a failed write may show only at the
            // flush.
            if (!config.flush()) {
                throw std::runtime_error("cannot write the curl configuration");
            }
        }
        // curl honours -q only as its first argument; it keeps a user's own curl settings out of
        // the baseline.
        const std::vector<std::string> curl = {kCurl, "-q", "--config", curlConfigPath};
        // skimora-cli with settings and scratch file of its own, the proxy on its command line.
        const std::vector<std::string> cli = {SKIMORA_BENCH_CLI,
                                              "search",
                                              "--quiet",
                                              "--proxy",
                                              "127.0.0.1:" + std::to_string(engines.port()),
                                              kQuery};
        ChildOptions cliOptions{
            {"XDG_CONFIG_HOME=" + folder.file("config"), "XDG_CACHE_HOME=" + folder.file("cache")},
            folder.file("cli.tsv")};
        runChild(curl);  // warm, as the search above warmed the window's code
        runChild(cli, cliOptions);
        // Guards the comparison by count alone, one printed line per hit, and only on this warm-up
        // run.
        if (linesIn(cliOptions.output) != rows) {
            throw std::runtime_error("skimora-cli printed " +
                                     std::to_string(linesIn(cliOptions.output)) +
                                     " rows, the window showed " + std::to_string(rows));
        }

        Samples s;
        // Each round runs all three in turn, so a slow drift of the machine's speed falls on all
        // of them alike.
        for (int r = 0; r < rounds; ++r) {
            search.prepare();
            // Read before the clock starts, and again after it stops, so the wall time does not
            // include these calls. The children's time stays out of it, as RUSAGE_SELF covers this
            // process alone.
            const double cpu = processSeconds();
            const Clock::time_point start = Clock::now();
            search.run();
            s.windowWall.push_back(secondsSince(start));
            s.windowCpu.push_back(processSeconds() - cpu);
            search.check();
            // curl's configuration is written once from the first search, so a search that asked
            // for anything else would be set against the wrong pages.
            if (http.takeAsked() != targets) {
                throw std::runtime_error("a search asked for other addresses than the first");
            }
            const ChildRun fetched = runChild(curl);
            s.curlWall.push_back(fetched.wallSeconds);
            s.curlCpu.push_back(fetched.processorSeconds);
            const ChildRun searched = runChild(cli, cliOptions);
            s.cliWall.push_back(searched.wallSeconds);
            s.cliCpu.push_back(searched.processorSeconds);
        }
        // Divides processor times only; wall times stay those of a whole search.
        const double pages = static_cast<double>(targets.size());
        printNote("whole search: " + std::to_string(targets.size()) + " pages, " +
                  std::to_string(rows) + " rows, query \"" + kQuery +
                  "\", against skimora-engines in a process of its own as the proxy; the window "
                  "shown offscreen, timed from Search pressed until the window has settled, its "
                  "processor time this process's user and system time (getrusage); curl: one "
                  "process, the same addresses in one config file, HTTP/1.0, the same proxy, each "
                  "body written to one file; skimora-cli: the same search printed as tsv into a "
                  "file; the children's user and system time (wait4), start-up included; medians "
                  "of " +
                  std::to_string(rounds) + " interleaved rounds");
        const double wall = median(s.windowWall);
        const double curlWall = median(s.curlWall);
        // With medians of 315 ms and 300 ms the ratio is 1.05 and the target is met; 345 ms would
        // give 1.15 and miss it.
        printRow({"whole search in the window, " + std::to_string(targets.size()) + " pages",
                  duration(wall), "curl fetching the same addresses", duration(curlWall),
                  wall / curlWall, "<= 1.10x", wall / curlWall <= 1.10});
        // No target: the same search without a window, to tell the window's share of the
        // first row from the core's.
        const double cliWall = median(s.cliWall);
        printRow({"whole search in skimora-cli, start-up included", duration(cliWall),
                  "curl fetching the same addresses", duration(curlWall), cliWall / curlWall, "",
                  false});
        const double cpu = median(s.windowCpu) / pages;
        const double curlCpu = median(s.curlCpu) / pages;
        printRow({"processor time per page, the window's search", duration(cpu),
                  "curl fetching the same addresses", duration(curlCpu), cpu / curlCpu, "<= 2.00x",
                  cpu / curlCpu <= 2.0});
        const double cliCpu = median(s.cliCpu) / pages;
        // The page count cancels out of the ratio: 2 s against 1 s over 100 pages is 20 ms against
        // 10 ms, 2.0 either way. skimora-cli's start-up is part of its time, the window's is not,
        // which lowers this ratio.
        printRow({"processor time per page, the window's search", duration(cpu),
                  "skimora-cli making the same search", duration(cliCpu), cpu / cliCpu, "<= 2.50x",
                  cpu / cliCpu <= 2.5});
    } catch (const std::exception& e) {
        // A throw during set-up or in a round arrives here before any figure is printed, so an
        // incomplete run reports none.
        std::fprintf(stderr, "bench_search: %s\n", e.what());
        return 1;
    }
    return 0;
}
