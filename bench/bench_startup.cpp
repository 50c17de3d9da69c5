// Start-up and memory: the program's window against a minimal Qt Widgets program, each run
// as a child process and timed from its spawn until its window is painted; memory is the
// child's own peak resident set, which it reports before it ends.
#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FigureTable.h"
#include "Measure.h"
#include "TempFolder.h"

using namespace skimora;
using namespace skimora::bench;

namespace {

// The parts of a start the children mark, in order: the program loaded and its main()
// entered, QApplication made, the window built, show() returned, the window painted.
constexpr const char* kParts[] = {"main", "app", "built", "show", "painted"};
constexpr std::size_t kPartCount = std::size(kParts);
constexpr const char* kPartNames[] = {"loading to main()", "QApplication", "window built", "show()",
                                      "first paint"};

struct Start {
    double partEnds[kPartCount] = {};  // seconds from the spawn to the end of each part
    double peakBytes = 0;

    double painted() const { return partEnds[kPartCount - 1]; }
    // The length of one part; the first starts at the spawn.
    double part(std::size_t i) const { return partEnds[i] - (i > 0 ? partEnds[i - 1] : 0); }
};

// Runs the child; its "at PART NANOSECONDS" lines are the steady clock, which both share.
Start start(const std::vector<std::string>& args) {
    const ChildRun run = runChild(args);
    const std::int64_t spawned =
        std::chrono::duration_cast<std::chrono::nanoseconds>(run.started.time_since_epoch())
            .count();
    Start s;
    for (const std::string& line : run.lines) {
        if (line.rfind("peak ", 0) == 0) {
            s.peakBytes = std::stod(line.substr(5));
        }
        for (std::size_t i = 0; i < kPartCount; ++i) {
            const std::string mark = std::string("at ") + kParts[i] + " ";
            if (line.rfind(mark, 0) == 0) {
                s.partEnds[i] =
                    static_cast<double>(std::stoll(line.substr(mark.size())) - spawned) * 1e-9;
            }
        }
    }
    if (s.painted() <= 0 || s.peakBytes <= 0) {
        throw std::runtime_error(args[0] + " did not report its window painted and its memory");
    }
    return s;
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
        std::vector<double> windowShown, minimalShown, windowPeak, minimalPeak;
        std::vector<double> windowParts[kPartCount], minimalParts[kPartCount];
        for (int r = 0; r < rounds; ++r) {
            const TempFolder folder;
            const Start window = start({SKIMORA_BENCH_WINDOW, "--dir", folder.path()});
            const Start minimal = start({SKIMORA_BENCH_MINIMAL});
            windowShown.push_back(window.painted());
            minimalShown.push_back(minimal.painted());
            windowPeak.push_back(window.peakBytes);
            minimalPeak.push_back(minimal.peakBytes);
            for (std::size_t i = 0; i < kPartCount; ++i) {
                windowParts[i].push_back(window.part(i));
                minimalParts[i].push_back(minimal.part(i));
            }
        }
        printNote("start-up (" + where + "): " + std::to_string(rounds) +
                  " child processes each, interleaved, medians; from the spawn until the window "
                  "is painted; memory: the child's own peak resident set (VmHWM) once painted");
        std::string parts = "start-up (" + where + ") by part, the window vs the minimal program:";
        for (std::size_t i = 0; i < kPartCount; ++i) {
            parts += std::string(i ? ";" : "") + " " + kPartNames[i] + " " +
                     duration(median(windowParts[i])) + " vs " + duration(median(minimalParts[i]));
        }
        printNote(parts);
        const double shown = median(windowShown);
        const double minimal = median(minimalShown);
        // The start-up target is held on a display server, where users start the program. On
        // the offscreen platform a window costs next to nothing to show, so the figure is the
        // window's own controls and fonts over the loader's time alone, and it swings with the
        // loader's time from run to run: a row to watch.
        const bool onDisplay = platform == "xcb";
        printRow({"start-up to the main window painted (" + where + ")", duration(shown),
                  "one QMainWindow with one QTableView", duration(minimal), shown / minimal,
                  onDisplay ? "<= 1.70x" : "", onDisplay && shown / minimal <= 1.7});
        const double idle = median(windowPeak);
        const double minimalIdle = median(minimalPeak);
        printRow({"peak memory, idle after start-up (" + where + ")", mebibytes(idle),
                  "one QMainWindow with one QTableView", mebibytes(minimalIdle), idle / minimalIdle,
                  "<= 1.40x", idle / minimalIdle <= 1.4});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return 1;
    }
    return 0;
}
