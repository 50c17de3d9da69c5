#pragma once

#include <chrono>
#include <functional>
#include <vector>

// Timing of figures against their baselines in the same process and in alternation: each
// round times a batch of every piece of work in turn, so a machine that speeds up or slows
// down during the run moves them all alike.
namespace skimora::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One thing to time. `prepare` runs before every timed call of `run` and is not timed: it
// gives each call a fresh state when the work changes what it works on.
struct Work {
    std::function<void()> run;
    std::function<void()> prepare = {};
};

struct MeasureOptions {
    int rounds = 9;                 // samples of each; the median is reported
    double minBatchSeconds = 0.05;  // each sample runs the work this long at least
};

// Seconds of this thread's processor time per call of each piece of work, the median of its
// rounds: the machine's other work, and the time the thread waits for a processor, do not
// count.
std::vector<double> measureInterleaved(const std::vector<const Work*>& works,
                                       const MeasureOptions& options = {});

double median(std::vector<double> values);

// Keeps the compiler from dropping a result nobody reads.
template <typename T>
inline void keep(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace skimora::bench
