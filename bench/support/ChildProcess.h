#pragma once

#include <string>
#include <vector>

#include "Measure.h"

// A program run to its end as a child of the benchmark, with what the kernel counts of it.
namespace skimora::bench {

struct ChildRun {
    Clock::time_point started;    // just before the spawn
    double wallSeconds = 0;       // from the spawn until it was reaped
    double processorSeconds = 0;  // its user and system time (wait4)
    // Its peak resident memory (wait4). The kernel counts the memory of the process that
    // started it as well, as it stood at the start (the child shares it until its exec):
    // keep that small (resetPeakResident) where this figure is used.
    std::size_t peakResidentBytes = 0;
    std::vector<std::string> lines;  // its standard output, unless it went to a file
};

struct ChildOptions {
    std::vector<std::string> extraEnv;  // NAME=VALUE, ahead of this program's environment
    std::string output;                 // a file for its standard output; else it is kept
};

// Runs the program (args[0], a path) to its end; throws unless it ends with status 0.
ChildRun runChild(const std::vector<std::string>& args, const ChildOptions& options = {});

// The path of this program, to start it again as a child.
std::string thisProgram();

}  // namespace skimora::bench
