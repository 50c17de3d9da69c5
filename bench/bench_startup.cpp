// Start-up and memory: the program's window against a minimal Qt Widgets program, each run
// as a child process and timed from its start until it says its window is painted; peak
// resident memory is the child's own high-water mark, which it reports before it ends.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineThread.h"
#include "FigureTable.h"
#include "Measure.h"
#include "TempFolder.h"

extern char** environ;

using namespace skimora;
using namespace skimora::bench;

namespace {

// The parts of a start the children mark, in order: the program loaded and its main()
// entered, QApplication made, the window built, show() returned, the window painted.
constexpr const char* kParts[] = {"main", "app", "built", "show", "painted"};
constexpr std::size_t kPartCount = std::size(kParts);
constexpr const char* kPartNames[] = {"loading to main()", "QApplication", "window built", "show()",
                                      "first paint"};

struct ChildRun {
    double shownSeconds = 0;           // from the spawn to its "shown" line
    double peakBytes = 0;              // its peak resident memory, as it reported it
    double partEnds[kPartCount] = {};  // seconds from the spawn to the end of each part
    std::vector<std::string> lines;

    // The length of one part; the first starts at the spawn.
    double partSeconds(std::size_t i) const { return partEnds[i] - (i > 0 ? partEnds[i - 1] : 0); }
};

void notePart(ChildRun& run, const std::string& line, std::int64_t startNanoseconds) {
    const std::size_t space = line.find(' ', 3);
    if (space == std::string::npos) {
        return;
    }
    const std::string part = line.substr(3, space - 3);
    for (std::size_t i = 0; i < kPartCount; ++i) {
        if (part == kParts[i]) {
            run.partEnds[i] =
                static_cast<double>(std::stoll(line.substr(space + 1)) - startNanoseconds) * 1e-9;
        }
    }
}

ChildRun runChild(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ChildRun run;
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const std::int64_t startNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            run.lines.push_back(pending.substr(0, eol));
            pending.erase(0, eol + 1);
            if (run.lines.back() == "shown") {
                run.shownSeconds = secondsSince(start);
            } else if (run.lines.back().rfind("peak ", 0) == 0) {
                run.peakBytes = std::stod(run.lines.back().substr(5));
            } else if (run.lines.back().rfind("at ", 0) == 0) {
                notePart(run, run.lines.back(), startNanoseconds);
            }
        }
    }
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        run.shownSeconds == 0 || run.peakBytes == 0) {
        throw std::runtime_error(args[0] + " did not show its window and end normally");
    }
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The children show their windows on the platform this program was given: offscreen
    // unless told otherwise (scripts/bench.sh also runs it under Xvfb, on xcb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const std::string where = platform == "xcb" ? "Xvfb" : platform.toStdString();
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 && std::string(argv[1]) == "--quick" ? 3 : 11;
    try {
        EngineThread engines(pagedSearch(715));  // 7 first pages of 715 hits: 5000 rows
        std::vector<double> windowShown, minimalShown, windowPeak, minimalPeak, runPeak;
        std::vector<double> sizedShown, sizedPeak;
        std::vector<double> windowParts[kPartCount], minimalParts[kPartCount];
        std::string rows;
        for (int r = 0; r < rounds; ++r) {
            const TempFolder idleFolder;
            const ChildRun window = runChild({SKIMORA_BENCH_WINDOW, "--dir", idleFolder.path()});
            const ChildRun minimal = runChild({SKIMORA_BENCH_MINIMAL});
            const ChildRun sized = runChild({SKIMORA_BENCH_MINIMAL, "--window-size"});
            const TempFolder runFolder;
            const ChildRun search = runChild({SKIMORA_BENCH_WINDOW, "--dir", runFolder.path(),
                                              "--search", std::to_string(engines.port())});
            windowShown.push_back(window.shownSeconds);
            minimalShown.push_back(minimal.shownSeconds);
            windowPeak.push_back(window.peakBytes);
            minimalPeak.push_back(minimal.peakBytes);
            runPeak.push_back(search.peakBytes);
            sizedShown.push_back(sized.shownSeconds);
            sizedPeak.push_back(sized.peakBytes);
            for (std::size_t i = 0; i < kPartCount; ++i) {
                windowParts[i].push_back(window.partSeconds(i));
                minimalParts[i].push_back(minimal.partSeconds(i));
            }
            for (const std::string& line : search.lines) {
                if (line.rfind("rows ", 0) == 0) {
                    rows = line;
                }
            }
        }
        if (rows != "rows 5000") {
            throw std::runtime_error("the search gave \"" + rows + "\", not 5000 rows");
        }
        printNote("start-up (" + where + "): " + std::to_string(rounds) +
                  " child processes each, medians; from the spawn until the window is painted; " +
                  "memory: the child's own peak resident set (VmHWM), reported before it ends");
        std::string parts = "start-up (" + where + ") by part, the window vs the minimal program:";
        for (std::size_t i = 0; i < kPartCount; ++i) {
            parts += std::string(i ? ";" : "") + " " + kPartNames[i] + " " +
                     milliseconds(median(windowParts[i])) + " vs " +
                     milliseconds(median(minimalParts[i]));
        }
        printNote(parts);
        printNote("the minimal program at the window's starting size (739x533) instead of its " +
                  std::string("own: start-up ") + milliseconds(median(sizedShown)) +
                  ", peak memory " + mebibytes(median(sizedPeak)) +
                  " (the rows' baseline is the minimal program at its own size)");
        const double shown = median(windowShown);
        const double minimal = median(minimalShown);
        printRow({"start-up to the main window painted (" + where + ")", milliseconds(shown),
                  "one QMainWindow with one QTableView", milliseconds(minimal), shown / minimal,
                  "<= 1.30x", shown / minimal <= 1.3});
        const double idle = median(windowPeak);
        const double minimalIdle = median(minimalPeak);
        printRow({"peak memory, idle after start-up (" + where + ")", mebibytes(idle),
                  "one QMainWindow with one QTableView", mebibytes(minimalIdle), idle / minimalIdle,
                  "<= 1.25x", idle / minimalIdle <= 1.25});
        const double afterRun = median(runPeak);
        const double added = afterRun - idle;
        printRow({"peak memory after a 5000-row search (" + where + ")", mebibytes(afterRun),
                  "idle after start-up", mebibytes(idle), afterRun / idle,
                  "adds <= 10 MiB (adds " + mebibytes(added) + ")", added <= 10.0 * 1024 * 1024});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return 1;
    }
    return 0;
}
