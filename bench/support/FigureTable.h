#pragma once

#include <string>

// The lines a benchmark program prints for scripts/bench.sh: one "ROW" line per figure, with
// the figure beside its baseline and the ratio of the two, and "NOTE" lines that say how a
// figure was made. Tabs separate the fields; everything else a program prints is ignored.
namespace skimora::bench {

struct FigureRow {
    std::string figure;         // what was measured
    std::string value;          // its value with its unit
    std::string baseline;       // what it was measured against, in the same run
    std::string baselineValue;  // the baseline's value with its unit
    double ratio = 0;           // figure over baseline (time or memory)
    std::string target;         // what the figure should reach; a row to watch has none
    bool met = false;
};

void printRow(const FigureRow& row);
void printNote(const std::string& text);

std::string duration(double seconds);  // in ms, or in us below a millisecond
std::string kilobytes(double bytes);   // KB of 1000 bytes
std::string mebibytes(double bytes);
std::string ratioText(double ratio);

}  // namespace skimora::bench
