/*
 * Fixes a batch size for each piece of work first, from a warm-up and one trial call. Each round
 * then times one batch of every work in turn, and a work's batch means are reduced to their
 * median. Results come back in the order of the works passed in, whose pointers must not be null.
 */
#include "Measure.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace skimora::bench {

namespace {

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds of one timed call; the preparation stays outside the clock.
double timedCall(const Work& work) {
    if (work.prepare) {
        work.prepare();
    }
    const double start = threadSeconds();
    work.run();
    return threadSeconds() - start;
}

// How many calls make a batch of at least the given length, from one warm-up call.
int batchSize(const Work& work, const MeasureOptions& options) {
    timedCall(work);  // warm caches and allocator pools first
    // The floor of 1 ns keeps the division finite when the clock sees no time pass.
    const double once = std::max(timedCall(work), 1e-9);
    // With a 0.05 s minimum, a 4 ms call gives 12.5, rounded up to 13 calls.
    return std::max(1, static_cast<int>(std::ceil(options.minBatchSeconds / once)));
}

double batchMean(const Work& work, int calls) {
    double total = 0;
    for (int i = 0; i < calls; ++i) {
        total += timedCall(work);
    }
    return total / calls;
}

}  // namespace

std::vector<double> measureInterleaved(const std::vector<const Work*>& works,
                                       const MeasureOptions& options) {
    std::vector<int> calls;
    for (const Work* w : works) {
        calls.push_back(batchSize(*w, options));
    }
    std::vector<std::vector<double>> samples(works.size());
    for (int r = 0; r < options.rounds; ++r) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            samples[i].push_back(batchMean(*works[i], calls[i]));
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& s : samples) {
        medians.push_back(median(s));
    }
    return medians;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Tested before the even case, where n / 2 - 1 would wrap around for n = 0.
    if (n == 0) {
        return 0;
    }
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace skimora::bench
