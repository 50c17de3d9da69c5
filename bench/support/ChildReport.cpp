/*
 * Brings a window to the screen by handling events in a loop, and writes times and memory as one
 * line each to standard output. The "painted" mark comes after the exposure and three more rounds
 * of events, so it includes the work those rounds do.
 */
#include "ChildReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "MemoryUse.h"

namespace skimora::bench {

namespace {

void reportLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Standard output into a pipe is buffered in blocks; without the flush a line would wait there
    // and be lost in a crash.
    std::fflush(stdout);
}

}  // namespace

void showPainted(QWidget& window) {
    window.show();
    reportPart("show");
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) {
        if (waited.elapsed() > 10000) {
            throw std::runtime_error("the window was never shown");
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The expose paints the window; what that posts (layouts, updates) is handled too.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    reportPart("painted");
}

void reportPart(const char* part) {
    // The clock is read before the line is built and written, so that cost counts towards the next
    // part.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    reportLine(std::string("at ") + part + " " +
               std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void reportPeakMemory() {
    reportLine("peak " + std::to_string(peakResidentBytes()));
}

}  // namespace skimora::bench
