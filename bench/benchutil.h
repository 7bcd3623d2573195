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

}  // namespace bench
