// skimora-cli as a whole process. The whole search: `skimora-cli search` for about a hundred
// pages against the loopback stand-in used as its proxy, beside one curl process fetching the
// same addresses in the same order through the same proxy. Its start-up: from the spawn until
// its first request reaches a loopback server, beside a minimal Qt Core and Network program
// that asks one page the same way.
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CurlConfig.h"
#include "EngineThread.h"
#include "FigureTable.h"
#include "Measure.h"
#include "TempFolder.h"

// Starts programs with posix_spawn, waits for each to end and compares their wall-clock times in
// two stages that share one pair of settings and cache folders. The first stage needs an untimed
// search, since the addresses it asks for become curl's config, and the timed pairs then repeat
// both programs against the same server. The second stage sends its programs to ArrivalWatch,
// whose thread notes arrivals under a mutex while the main thread waits for the child. A failed
// child, an unexpected request count or a mismatch throws, and main turns that into exit code 1.
extern char** environ;

using namespace skimora;
using namespace skimora::bench;

namespace {

constexpr const char* kCurl = "/usr/bin/curl";

// Runs a program to its end, its standard output into `output`, with extra environment.
void runProgram(const std::vector<std::string>& args, const std::string& output,
                const std::vector<std::string>& extraEnv = {}) {
    // The pointers borrow the strings of `args` and `extraEnv`, which outlive the spawn call. The
    // casts only satisfy its signature, and both arrays must end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // The extra entries come before the inherited ones, so a lookup that scans from the front, as
    // getenv does, finds them first when a name occurs twice.
    std::vector<char*> env(extraEnv.size());
    std::transform(extraEnv.begin(), extraEnv.end(), env.begin(),
                   [](const std::string& s) { return const_cast<char*>(s.c_str()); });
    for (char** e = environ; *e; ++e) {
        env.push_back(*e);
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the file itself in place of its standard output; its standard error stays
    // that of this process.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be a path. It returns an error
    // number instead of setting errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    int status = 0;
    // Blocks until the child has ended. Death by a signal counts as failure just like a nonzero
    // exit code, so no timing is taken from a broken run.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
}

void writeFile(const std::string& path, const std::string& bytes) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        throw std::runtime_error("cannot write " + path);
    }
}

// A loopback server on a thread of its own that notes when each request has arrived whole
// and answers it with an empty page.
class ArrivalWatch {
public:
    // The port is left at zero, so bind lets the system choose a free one and getsockname reads it
    // back. The socket listens before the thread starts, so an early client waits in the queue.
    ArrivalWatch() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        // Started last, in the constructor's body, when the members declared after `thread_` are
        // initialised too.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, so that the loop ends once shutdown has woken a
    // blocked accept4. The socket is closed only after the join, so the thread never uses a
    // descriptor number that has been given out again.
    ~ArrivalWatch() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    // Needs no lock: the port is set before the thread starts and stays unchanged.
    quint16 port() const { return port_; }
    int count() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    Clock::time_point last() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    void serve() {
        while (!stopping_) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            std::string request;
            char buffer[4096];
            // The whole request is searched after each read, because the blank line may be split:
            // "\r\n\r" in one read and "\n" in the next. The end of the stream or a read error
            // also ends the loop.
            for (ssize_t n; request.find("\r\n\r\n") == std::string::npos &&
                            (n = read(client, buffer, sizeof buffer)) > 0;) {
                request.append(buffer, std::size_t(n));
            }
            {
                // Noted before the answer goes out, so a client that waits for its answer and then
                // exits has already been counted when runProgram returns.
                const std::lock_guard<std::mutex> lock(mutex_);
                last_ = Clock::now();
                ++count_;
            }
            const char answer[] = "HTTP/1.0 200 OK\r\n\r\n";
            // The array's size is 20 with its terminating null; 19 bytes are sent.
            [[maybe_unused]] const ssize_t sent = write(client, answer, sizeof answer - 1);
            // The answer carries no length, so closing the connection is what marks the end of the
            // empty page.
            close(client);
        }
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::mutex mutex_;
    int count_ = 0;
    Clock::time_point last_;
};

// Seconds from the spawn until the program's first request arrived.
double secondsToFirstRequest(ArrivalWatch& watch, const std::vector<std::string>& args,
                             const std::string& output, const std::vector<std::string>& env) {
    const int before = watch.count();
    const Clock::time_point start = Clock::now();
    // Waits for the program's exit, but the result uses the noted arrival, so the time spent on
    // the answer and on shutting down is left out.
    runProgram(args, output, env);
    if (watch.count() == before) {
        throw std::runtime_error(args[0] + " asked nothing");
    }
    // Its first request is the one after `before`; both programs ask exactly one here.
    if (watch.count() != before + 1) {
        throw std::runtime_error(args[0] + " asked more than one page");
    }
    return std::chrono::duration<double>(watch.last() - start).count();
}

// Sorts its own copy and needs at least one value. Five values give v[2]; four give the mean of
// v[1] and v[2].
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    MeasureOptions options;
    options.processorTime = false;  // other processes and a server: the wall clock
    options.minBatchSeconds = 0;    // one process per sample
    options.rounds = quick ? 3 : 11;
    try {
        if (!QFile::exists(QString::fromLatin1(kCurl))) {
            throw std::runtime_error("no curl at /usr/bin/curl");
        }
        const TempFolder folder;
        // The command line's own settings and cache folders, the proxy in the window's file.
        const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.file("config"),
                                              "XDG_CACHE_HOME=" + folder.file("cache")};
        EngineThread engines(pagedSearch());
        // The folder must exist first, as opening a file for writing does not create its parents.
        QDir().mkpath(QString::fromStdString(folder.file("config")));
        writeFile(folder.file("config/skimini"), "[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=" +
                                                     std::to_string(engines.port()) + "\n");
        const std::vector<std::string> search = {SKIMORA_BENCH_CLI, "search", "--quiet", "fish"};
        const std::string listPath = folder.file("list.tsv");
        // An untimed run that supplies both the row count and the addresses for curl.
        runProgram(search, listPath, env);
        const QStringList targets = engines.targets();
        QFile list(QString::fromStdString(listPath));
        // A list that cannot be opened counts as 0 rows and so fails the check below.
        const int rows = list.open(QIODevice::ReadOnly) ? int(list.readAll().count('\n')) : 0;
        if (targets.size() < 100 || rows < 1000) {
            throw std::runtime_error("the search asked " + std::to_string(targets.size()) +
                                     " pages and printed " + std::to_string(rows) + " rows");
        }
        const std::string configPath = folder.file("curl.config");
        writeFile(configPath, curlConfig(targets, engines.port(), folder.file("curl.page")));
        // curl honours -q only as its first argument; it keeps a user's own curlrc out of the
        // comparison.
        const std::vector<std::string> curl = {kCurl, "-q", "--config", configPath};
        runProgram(curl, "/dev/null");
        // The recorded addresses keep growing, so those past the search's own are curl's: with 100
        // targets, entries 100 onwards. The order must match too.
        if (engines.targets().mid(targets.size()) != targets) {
            throw std::runtime_error("curl asked for other addresses than the search");
        }
        printNote("command-line search: one skimora-cli process, " +
                  std::to_string(targets.size()) + " pages, " + std::to_string(rows) +
                  " rows printed as tsv into a file, the proxy read from the settings file; " +
                  "curl: one process, the same addresses in one config file, HTTP/1.0, the " +
                  "same proxy, each body written to one file");
        const Work cliSearch{[&] { runProgram(search, listPath, env); }};
        const Work curlFetch{[&] { runProgram(curl, "/dev/null"); }};
        const PairTiming t = measurePair(cliSearch, curlFetch, options);
        // Each run should add the same number of requests. With 100 targets, a total of 800 passes
        // and 801 throws.
        if (engines.targets().size() % targets.size() != 0) {
            throw std::runtime_error("a timed search asked other pages than the first");
        }
        printRow({"skimora-cli search, " + std::to_string(targets.size()) + " pages, whole process",
                  milliseconds(t.figure), "curl fetching the same addresses",
                  milliseconds(t.baseline), t.ratio(), "<= 1.10x", t.ratio() <= 1.10});

        ArrivalWatch watch;
        const std::string port = std::to_string(watch.port());
        // A single engine is named because secondsToFirstRequest accepts exactly one request. The
        // proxy option points to `watch`, while the settings file still holds the port of
        // `engines`.
        const std::vector<std::string> firstPage = {SKIMORA_BENCH_CLI,   "search",   "--quiet",
                                                    "--engines",         "infoseek", "--proxy",
                                                    "127.0.0.1:" + port, "fish"};
        const std::vector<std::string> minimal = {SKIMORA_BENCH_CLI_MINIMAL, port};
        std::vector<double> cliStart, minimalStart;
        // The two programs take turns, so a slow change in the machine's load falls on both. Both
        // round counts are odd, so each median is a measured value.
        for (int r = 0; r < (quick ? 5 : 21); ++r) {
            cliStart.push_back(secondsToFirstRequest(watch, firstPage, "/dev/null", env));
            minimalStart.push_back(secondsToFirstRequest(watch, minimal, "/dev/null", env));
        }
        const double cli = median(cliStart);
        const double base = median(minimalStart);
        printNote("command-line start-up: " + std::to_string(cliStart.size()) +
                  " child processes each, medians; from the spawn until the first request has " +
                  "reached a loopback server");
        // Medians of 55 ms and 50 ms give a ratio of 1.10, which is within the target.
        printRow({"skimora-cli start-up to its first request", milliseconds(cli),
                  "QCoreApplication asking one page", milliseconds(base), cli / base, "<= 1.20x",
                  cli / base <= 1.2});
    } catch (const std::exception& e) {
        // By now the objects of the try block are destroyed, so the server thread of `watch` has
        // been joined if it was started.
        std::fprintf(stderr, "bench_cli: %s\n", e.what());
        return 1;
    }
    return 0;
}
