#pragma once

#include <chrono>
#include <functional>
#include <vector>

// Timing of one figure against its baseline, both measured in the same process and in
// alternation: each round times a batch of the figure and then a batch of the baseline, so a
// machine that speeds up or slows down during the run moves both alike.
namespace skimora::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds of processor time this thread has used: the machine's other work, and the time the
// thread waits for the processor, do not count.
double threadSeconds();

// One thing to time. `prepare` runs before every timed call of `run` and is not timed: it
// gives each call a fresh state when the work changes what it works on.
struct Work {
    std::function<void()> run;
    std::function<void()> prepare = {};
};

struct PairTiming {
    double figure = 0;    // seconds per call, the median of the rounds
    double baseline = 0;  // the same for the baseline
    double ratio() const { return baseline > 0 ? figure / baseline : 0; }
};

struct MeasureOptions {
    int rounds = 9;                 // samples of each; the median is reported
    double minBatchSeconds = 0.05;  // each sample runs the work this long at least
    bool processorTime = true;      // the thread's processor time, else the wall clock
};

// Seconds per call of one piece of work, the median over the rounds.
double measure(const Work& work, const MeasureOptions& options = {});

PairTiming measurePair(const Work& figure, const Work& baseline,
                       const MeasureOptions& options = {});

// Seconds per call of each piece of work, the median of its rounds; each round times a batch
// of every piece in turn.
std::vector<double> measureInterleaved(const std::vector<const Work*>& works,
                                       const MeasureOptions& options = {});

// Keeps the compiler from dropping a result nobody reads.
template <typename T>
inline void keep(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace skimora::bench
