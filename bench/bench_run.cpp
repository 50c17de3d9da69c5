// A whole search through the real window and its own HTTP client, offscreen, against a
// loopback stand-in for the seven engines used as the proxy; and, as the baseline, one curl
// process fetching the same addresses in the same order through the same proxy.
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "BenchWindow.h"
#include "EngineThread.h"
#include "FigureTable.h"
#include "Measure.h"
#include "TempFolder.h"

extern char** environ;

using namespace skimora;
using namespace skimora::bench;

namespace {

constexpr const char* kCurl = "/usr/bin/curl";

// One search, Search pressed to "[FINISHED]", in a window made for it.
struct SearchRun {
    std::optional<BenchWindow> window;
    quint16 port = 0;

    void prepare() {
        window.reset();
        window.emplace();
        window->find<QLineEdit>("ProxyHostEdit")->setText(QStringLiteral("127.0.0.1"));
        window->find<QLineEdit>("ProxyPortEdit")->setText(QString::number(port));
        window->find<QComboBox>("SearchCombo")->setEditText(QStringLiteral("fish"));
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

// The curl configuration that fetches every address in turn, as Skimora did.
std::string curlConfig(const QStringList& targets, quint16 port, const std::string& output) {
    std::string config =
        "http1.0\nsilent\nshow-error\ngloboff\nproxy = \"http://127.0.0.1:" + std::to_string(port) +
        "\"\n";
    for (const QString& target : targets) {
        std::string quoted;
        for (const char c : target.toStdString()) {
            if (c == '"' || c == '\\') {
                quoted += '\\';
            }
            quoted += c;
        }
        config += "url = \"" + quoted + "\"\noutput = \"" + output + "\"\n";
    }
    return config;
}

void runCurl(const std::string& configPath) {
    const char* args[] = {kCurl, "-q", "--config", configPath.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, kCurl, nullptr, nullptr, const_cast<char**>(args), environ) != 0) {
        throw std::runtime_error("cannot start curl");
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("curl failed");
    }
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
        EngineThread engines(pagedSearch());
        SearchRun search;
        search.port = engines.port();
        search.prepare();
        search.run();
        search.check();
        if (argc > 2 && std::string(argv[1]) == "--searches") {
            // N searches alone and no curl, for a profile: bench_run --searches N.
            for (int i = std::stoi(argv[2]); i > 0; --i) {
                search.prepare();
                search.run();
            }
            return 0;
        }
        const QStringList targets = engines.targets();
        const int rows = search.window->form().grid().rowCount() - 2;

        const TempFolder folder;
        const std::string configPath = folder.file("curl.config");
        QFile config(QString::fromStdString(configPath));
        if (!config.open(QIODevice::WriteOnly) ||
            config.write(QByteArray::fromStdString(
                curlConfig(targets, engines.port(), folder.file("curl.page")))) < 0) {
            throw std::runtime_error("cannot write the curl configuration");
        }
        config.close();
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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_run: %s\n", e.what());
        return 1;
    }
    return 0;
}
