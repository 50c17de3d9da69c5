#include "Measure.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace skimora::bench {

namespace {

double wallSeconds() {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Seconds of one timed call; the preparation stays outside the clock.
double timedCall(const Work& work, bool processorTime) {
    if (work.prepare) {
        work.prepare();
    }
    const auto now = processorTime ? &threadSeconds : &wallSeconds;
    const double start = now();
    work.run();
    return now() - start;
}

// How many calls make a batch of at least the given length, from one warm-up call.
int batchSize(const Work& work, const MeasureOptions& options) {
    timedCall(work, options.processorTime);  // warm caches and allocator pools first
    const double once = std::max(timedCall(work, options.processorTime), 1e-9);
    return std::max(1, static_cast<int>(std::ceil(options.minBatchSeconds / once)));
}

double batchMean(const Work& work, int calls, bool processorTime) {
    double total = 0;
    for (int i = 0; i < calls; ++i) {
        total += timedCall(work, processorTime);
    }
    return total / calls;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double measure(const Work& work, const MeasureOptions& options) {
    const int calls = batchSize(work, options);
    std::vector<double> samples;
    for (int r = 0; r < options.rounds; ++r) {
        samples.push_back(batchMean(work, calls, options.processorTime));
    }
    return median(samples);
}

PairTiming measurePair(const Work& figure, const Work& baseline, const MeasureOptions& options) {
    const std::vector<double> t = measureInterleaved({&figure, &baseline}, options);
    return {t[0], t[1]};
}

std::vector<double> measureInterleaved(const std::vector<const Work*>& works,
                                       const MeasureOptions& options) {
    std::vector<int> calls;
    for (const Work* w : works) {
        calls.push_back(batchSize(*w, options));
    }
    std::vector<std::vector<double>> samples(works.size());
    for (int r = 0; r < options.rounds; ++r) {
        for (std::size_t i = 0; i < works.size(); ++i) {
            samples[i].push_back(batchMean(*works[i], calls[i], options.processorTime));
        }
    }
    std::vector<double> medians;
    for (const std::vector<double>& s : samples) {
        medians.push_back(median(s));
    }
    return medians;
}

}  // namespace skimora::bench
