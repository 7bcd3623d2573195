// Small helpers shared by the benchmarks: timing with medians, data folder.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// Median wall time in seconds of `runs` calls of f.
inline double medianSeconds(int runs, const std::function<void()>& f)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Folder for generated inputs: $SUITE_BENCH_DATA, else the temp folder.
inline std::filesystem::path dataFolder()
{
    const char* env = std::getenv("SUITE_BENCH_DATA");
    std::filesystem::path dir = env && *env ? env : std::filesystem::temp_directory_path() / "suite-bench";
    std::filesystem::create_directories(dir);
    return dir;
}

inline void report(const char* name, double value, const char* unit)
{
    std::printf("%-58s %12.3f %s\n", name, value, unit);
}

// The spread of repeated timings: on a shared machine a median alone hides
// how far the runs wandered.
struct Spread {
    double min = 0.0, lowerQuartile = 0.0, median = 0.0, upperQuartile = 0.0, max = 0.0;
};

inline Spread spreadOf(std::vector<double> samples)
{
    Spread s;
    if (samples.empty()) {
        return s;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t last = samples.size() - 1;
    s.min = samples.front();
    s.lowerQuartile = samples[last / 4];
    s.median = samples[samples.size() / 2];
    s.upperQuartile = samples[last - last / 4];
    s.max = samples.back();
    return s;
}

// "name  median  [lower quartile - upper quartile]  (min - max)", times in ms.
inline void reportSpread(const char* name, const Spread& s)
{
    std::printf("%-40s %9.3f ms  IQR %.3f-%.3f  range %.3f-%.3f\n", name, s.median * 1e3, s.lowerQuartile * 1e3,
                s.upperQuartile * 1e3, s.min * 1e3, s.max * 1e3);
}

}  // namespace bench
