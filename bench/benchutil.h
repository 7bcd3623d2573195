// Small helpers shared by the benchmarks: timing with medians and spreads,
// child processes, sides run in alternation, the NumPy peer, data folder.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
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

// ------------------------------------------------------------ child processes

// One run of a child process: the wall time from fork to reaping (the same
// clock for our programs and for a peer in another language), its own peak
// resident memory, and what it wrote on standard output when that was kept.
struct ChildRun {
    double seconds = 0.0;
    double peakMB = 0.0;  // ru_maxrss of the child, in 10^6 bytes
    bool ok = false;      // exited with status 0
    std::string output;
};

namespace detail {

inline ChildRun reap(pid_t child, std::chrono::steady_clock::time_point t0, int outputFd)
{
    ChildRun run;
    if (outputFd >= 0) {
        char buf[4096];
        ssize_t got = 0;
        while ((got = read(outputFd, buf, sizeof buf)) > 0) {
            run.output.append(buf, static_cast<std::size_t>(got));
        }
        close(outputFd);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.peakMB = double(usage.ru_maxrss) * 1024.0 / 1e6;
    run.ok = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace detail

// Runs `work` in a forked child of this process, so that its peak memory is
// its own and nothing it leaves behind touches the next run.
inline ChildRun runForked(const std::function<bool()>& work)
{
    std::fflush(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        _exit(work() ? 0 : 1);
    }
    return detail::reap(child, t0, -1);
}

// Starts a program (looked up on PATH) and waits for it; with keepOutput
// its standard output is collected instead of shown.
inline ChildRun runProgram(const std::vector<std::string>& argv, bool keepOutput = false)
{
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (keepOutput && pipe(pipeFds) != 0) {
        return {};
    }
    std::fflush(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (keepOutput) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    if (keepOutput) {
        close(pipeFds[1]);
    }
    return detail::reap(child, t0, pipeFds[0]);
}

// ----------------------------------------------------------------- alternation

// Runs the sides in turn, A B C A B C ..., for `rounds` rounds, so that a
// change of load on a shared machine falls on all sides alike rather than
// on whichever ran last.  Each side measures itself and returns seconds;
// the result holds the times of each side, round by round.
inline std::vector<std::vector<double>> alternate(int rounds, const std::vector<std::function<double()>>& sides)
{
    std::vector<std::vector<double>> times(sides.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t s = 0; s < sides.size(); ++s) {
            times[s].push_back(sides[s]());
        }
    }
    return times;
}

// The ratio ours / theirs of each round: the pairs ran side by side, so
// their ratios wander less than the times.
inline std::vector<double> roundRatios(const std::vector<double>& ours, const std::vector<double>& theirs)
{
    std::vector<double> ratios;
    for (std::size_t k = 0; k < ours.size() && k < theirs.size(); ++k) {
        ratios.push_back(ours[k] / theirs[k]);
    }
    return ratios;
}

// "LABEL vs PEER: ours 1.23 s [1.20–1.30], peer 2.0 s [1.9–2.1], ratio 0.62
// (target ≤ 0.6)": medians with their interquartile range, and the ratio
// of the medians; the target is what ours / peer should come down to.  A
// figure kept for the record only (two cores, where the targets set for the
// whole machine do not apply) prints "(no target)".
inline void reportAgainstPeer(const std::string& label, const std::string& peer, const std::vector<double>& ours,
                              const std::vector<double>& theirs, std::optional<double> target)
{
    const Spread a = spreadOf(ours), b = spreadOf(theirs), r = spreadOf(roundRatios(ours, theirs));
    char goal[32] = "(no target)";
    if (target)
        std::snprintf(goal, sizeof goal, "(target ≤ %.2g)", *target);
    std::printf("%s vs %s: ours %.3g s [%.3g–%.3g], %s %.3g s [%.3g–%.3g], ratio %.2f (round by round %.2f–%.2f)"
                " %s\n",
                label.c_str(), peer.c_str(), a.median, a.lowerQuartile, a.upperQuartile, peer.c_str(), b.median,
                b.lowerQuartile, b.upperQuartile, a.median / b.median, r.lowerQuartile, r.upperQuartile, goal);
}

// "LABEL: serial 1.23 s [1.20–1.30], parallel 0.25 s [0.24–0.27], speed-up
// 4.9 (round by round 4.7–5.1) (target ≥ 4)": how many times faster the
// parallel side ran than the serial one, next to what it should reach.
inline void reportSpeedup(const std::string& label, const std::vector<double>& serial,
                          const std::vector<double>& parallel, double target)
{
    const Spread a = spreadOf(serial), b = spreadOf(parallel), r = spreadOf(roundRatios(serial, parallel));
    std::printf("%s: serial %.3g s [%.3g–%.3g], parallel %.3g s [%.3g–%.3g], speed-up %.2f (round by round "
                "%.2f–%.2f) (target ≥ %.2g)\n",
                label.c_str(), a.median, a.lowerQuartile, a.upperQuartile, b.median, b.lowerQuartile,
                b.upperQuartile, a.median / b.median, r.lowerQuartile, r.upperQuartile, target);
}

// ---------------------------------------------------------------------- cores

// The cores this process may use.
inline int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Runs f on the first `count` cores this process may use, as under
// `taskset -c 0,1`: the threads and child processes f starts keep to them.
// False (f not run) when there are not that many.
inline bool onCores(int count, const std::function<void()>& f)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0 || CPU_COUNT(&all) < count) {
        return false;
    }
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++taken;
        }
    }
    if (sched_setaffinity(0, sizeof some, &some) != 0) {
        return false;
    }
    f();
    sched_setaffinity(0, sizeof all, &all);
    return true;
}

// ------------------------------------------------------------------ NumPy peer

// The Python that has NumPy: $SUITE_BENCH_PYTHON (./suite bench points it
// at Debian's interpreter, which python3-numpy serves), else python3.
inline std::string pythonForNumpy()
{
    const char* env = std::getenv("SUITE_BENCH_PYTHON");
    return env && *env ? env : "python3";
}

// True when that Python imports NumPy; otherwise says why the comparison
// is left out.
inline bool numpyAvailable()
{
    const std::string python = pythonForNumpy();
    if (runProgram({python, "-c", "import numpy"}, true).ok) {
        return true;
    }
    std::printf("  (no NumPy for %s: the comparison with NumPy is left out; install python3-numpy)\n",
                python.c_str());
    return false;
}

// The peers are compared one core against one core: BLAS and OpenMP in
// every child (NumPy's OpenBLAS among them) keep to one thread.
inline void singleThreadedChildren()
{
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    setenv("OMP_NUM_THREADS", "1", 1);
}

}  // namespace bench
