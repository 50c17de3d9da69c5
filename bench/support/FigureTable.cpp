/*
 * Turns measured numbers into short text and prints rows and notes as tab-separated lines on
 * standard output, flushing after each line so that a reader at a pipe gets it at once.
 */
#include "FigureTable.h"

#include <cstdio>

namespace skimora::bench {

namespace {

std::string formatted(const char* format, double value) {
    // Longer text is cut to 63 characters and a NUL.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void printRow(const FigureRow& row) {
    const bool watched = row.target.empty();
    // Fields are printed unescaped, so they must hold no tab or line break.
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", row.figure.c_str(), row.value.c_str(),
                row.baseline.c_str(), row.baselineValue.c_str(), ratioText(row.ratio).c_str(),
                watched ? "-" : row.target.c_str(),
                watched   ? "-"
                : row.met ? "met"
                          : "MISSED");
    std::fflush(stdout);
}

void printNote(const std::string& text) {
    std::printf("NOTE\t%s\n", text.c_str());
    std::fflush(stdout);
}

std::string duration(double seconds) {
    if (seconds < 1e-3) {
        return formatted("%.1f us", seconds * 1e6);
    }
    // 0.0042 s gives "4.20 ms" and 0.042 s gives "42.0 ms".
    return formatted(seconds < 0.01 ? "%.2f ms" : "%.1f ms", seconds * 1e3);
}

std::string kilobytes(double bytes) {
    return formatted("%.0f KB", bytes / 1e3);
}

std::string mebibytes(double bytes) {
    return formatted("%.1f MiB", bytes / (1024.0 * 1024.0));
}

std::string ratioText(double ratio) {
    return formatted("%.2fx", ratio);
}

}  // namespace skimora::bench
