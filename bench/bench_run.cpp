// A whole search through the real window and its own HTTP client, offscreen, against a
// loopback stand-in for the seven engines used as the proxy; and, as the baseline, one curl
// process fetching the same addresses in the same order through the same proxy. Timed twice:
// by the wall clock against the tests' stand-in on a thread of this process, and by the
// processor time this process uses per page against skimora-engines in a process of its own,
// beside the processor time of the curl process.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include "BenchWindow.h"
#include "CurlConfig.h"
#include "EngineProcess.h"
#include "EngineThread.h"
#include "FigureTable.h"
#include "Measure.h"
#include "RecordingHttp.h"
#include "TempFolder.h"

extern char** environ;

using namespace skimora;
using namespace skimora::bench;

namespace {

constexpr const char* kCurl = "/usr/bin/curl";
// Found on enough of skimora-engines' pages that every engine pages to its bound.
constexpr const char* kCpuQuery = "the";

// One search, Search pressed to "[FINISHED]", in a window made for it.
struct SearchRun {
    std::optional<BenchWindow> window;
    quint16 port = 0;
    HttpTransport* http = nullptr;  // the window's own client unless set
    QString query = QStringLiteral("fish");

    void prepare() {
        window.reset();
        window.emplace(http);
        window->find<QLineEdit>("ProxyHostEdit")->setText(QStringLiteral("127.0.0.1"));
        window->find<QLineEdit>("ProxyPortEdit")->setText(QString::number(port));
        window->find<QComboBox>("SearchCombo")->setEditText(query);
        window->showAndWait();
        idleFor(300);
    }

    void run() {
        window->form().onSearchClicked();
        settleEvents();
    }

    void check() const {
        const QString status = window->find<QLabel>("ProgL")->text();
        if (status != QLatin1String("[FINISHED]") || !window->errors().isEmpty()) {
            throw std::runtime_error("the search ended with \"" + status.toStdString() + "\" " +
                                     window->errors().join(QLatin1String("; ")).toStdString());
        }
    }
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs curl on the configuration; returns the processor time (user and system) it used.
double runCurl(const std::string& configPath) {
    const char* args[] = {kCurl, "-q", "--config", configPath.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, kCurl, nullptr, nullptr, const_cast<char**>(args), environ) != 0) {
        throw std::runtime_error("cannot start curl");
    }
    int status = 0;
    rusage used{};
    if (wait4(pid, &status, 0, &used) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("curl failed");
    }
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// The processor time (user and system) of this process so far, all its threads.
double processSeconds() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

void writeCurlConfig(const std::string& path, const QStringList& targets, quint16 port,
                     const std::string& output) {
    QFile config(QString::fromStdString(path));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QByteArray::fromStdString(curlConfig(targets, port, output))) < 0) {
        throw std::runtime_error("cannot write the curl configuration");
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The processor time per page of a whole search with the window shown, against
// skimora-engines, beside that of one curl process fetching the same addresses. With
// `profiledSearches` set, that many searches alone and no curl, for a profile.
void searchProcessorTime(int rounds, int profiledSearches = 0) {
    const EngineProcess engines(SKIMORA_BENCH_ENGINES);
    RecordingHttp http;
    SearchRun search;
    search.port = engines.port();
    search.http = &http;
    search.query = QString::fromLatin1(kCpuQuery);
    search.prepare();
    search.run();
    search.check();
    if (profiledSearches > 0) {
        for (int i = 0; i < profiledSearches; ++i) {
            search.prepare();
            search.run();
        }
        return;
    }
    const QStringList targets = http.takeAsked();
    const int rows = search.window->form().grid().rowCount() - 2;

    const TempFolder folder;
    const std::string configPath = folder.file("curl.config");
    writeCurlConfig(configPath, targets, engines.port(), folder.file("curl.page"));
    runCurl(configPath);  // warm, as the search above warmed the window's code

    std::vector<double> skimora, curl;
    for (int r = 0; r < rounds; ++r) {
        search.prepare();
        const double before = processSeconds();
        search.run();
        skimora.push_back(processSeconds() - before);
        search.check();
        if (http.takeAsked() != targets) {
            throw std::runtime_error("a search asked for other addresses than the first");
        }
        curl.push_back(runCurl(configPath));
    }
    const double pages = targets.size();
    const double figure = median(skimora) / pages;
    const double baseline = median(curl) / pages;
    printNote("processor time: " + std::to_string(targets.size()) + " pages, " +
              std::to_string(rows) + " rows, query \"" + kCpuQuery + "\", against " +
              "skimora-engines in a process of its own; the window shown offscreen, this " +
              "process's user and system time (getrusage) from Search pressed to the " +
              "window settled; curl: its own user and system time (wait4), HTTP/1.0, the " +
              "same proxy and addresses, start-up included; medians of " + std::to_string(rounds) +
              " interleaved rounds");
    printRow({"processor time per page, whole search, window shown", milliseconds(figure),
              "curl fetching the same addresses", milliseconds(baseline), figure / baseline,
              "<= 2.00x", figure / baseline <= 2.0});
}

}  // namespace

int main(int argc, char** argv) {
    useOffscreenPlatform();
    QApplication app(argc, argv);
    MeasureOptions options;
    options.processorTime = false;  // two processes and a server: the wall clock
    options.minBatchSeconds = 0;    // one search per sample
    options.rounds = argc > 1 && std::string(argv[1]) == "--quick" ? 3 : 11;
    try {
        if (!QFile::exists(QString::fromLatin1(kCurl))) {
            throw std::runtime_error("no curl at /usr/bin/curl");
        }
        if (argc > 2 && std::string(argv[1]) == "--searches") {
            // N searches of the processor-time figure alone, for a profile.
            searchProcessorTime(0, std::stoi(argv[2]));
            return 0;
        }
        EngineThread engines(pagedSearch());
        SearchRun search;
        search.port = engines.port();
        search.prepare();
        search.run();
        search.check();
        const QStringList targets = engines.targets();
        const int rows = search.window->form().grid().rowCount() - 2;

        const TempFolder folder;
        const std::string configPath = folder.file("curl.config");
        writeCurlConfig(configPath, targets, engines.port(), folder.file("curl.page"));
        runCurl(configPath);
        if (engines.targets().mid(targets.size()) != targets) {
            throw std::runtime_error("curl asked for other addresses than the search");
        }
        printNote("whole run: " + std::to_string(targets.size()) + " pages, " +
                  std::to_string(rows) + " rows; curl: one process, all addresses in one " +
                  "config file, HTTP/1.0, the same proxy, each body written to one file");

        const Work skimora{[&] { search.run(); }, [&] { search.prepare(); }};
        const Work curl{[&] { runCurl(configPath); }};
        const PairTiming t = measurePair(skimora, curl, options);
        search.check();
        printRow({"whole search, " + std::to_string(targets.size()) + " pages, to [FINISHED]",
                  milliseconds(t.figure), "curl fetching the same addresses",
                  milliseconds(t.baseline), t.ratio(), "<= 1.10x", t.ratio() <= 1.10});
        searchProcessorTime(options.rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_run: %s\n", e.what());
        return 1;
    }
    return 0;
}
