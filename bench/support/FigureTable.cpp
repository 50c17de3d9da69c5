#include "FigureTable.h"

#include <cstdio>

namespace skimora::bench {

namespace {

std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void printRow(const FigureRow& row) {
    // A row whose target is a remark in brackets, such as "(for comparison)", has nothing to meet.
    const bool remark = !row.target.empty() && row.target.front() == '(';
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", row.figure.c_str(), row.value.c_str(),
                row.baseline.c_str(), row.baselineValue.c_str(), ratioText(row.ratio).c_str(),
                row.target.c_str(),
                remark    ? "-"
                : row.met ? "met"
                          : "MISSED");
    std::fflush(stdout);
}

void printNote(const std::string& text) {
    std::printf("NOTE\t%s\n", text.c_str());
    std::fflush(stdout);
}

std::string milliseconds(double seconds) {
    return formatted(seconds < 0.01 ? "%.3f ms" : "%.1f ms", seconds * 1e3);
}

std::string megabytesPerSecond(double bytes, double seconds) {
    return formatted("%.0f MB/s", bytes / seconds / 1e6);
}

std::string mebibytes(double bytes) {
    return formatted("%.1f MiB", bytes / (1024.0 * 1024.0));
}

std::string ratioText(double ratio) {
    return formatted("%.2fx", ratio);
}

}  // namespace skimora::bench
