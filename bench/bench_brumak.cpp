// The statistics program on its largest job: 180 sets of 32767 measurements
// (both counts are 16-bit), and the covariance sums on 180 x 10^5 deviations.
// Where NumPy is installed, the program (brumak --batch, a child process)
// is set against NumPy reading the same file and computing the covariance
// and correlation matrices, the two run in turn round after round.
#include "benchutil.h"
#include "statistics.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace {

std::filesystem::path makeJob(int sets, int measurements)
{
    auto path = bench::dataFolder() / ("brumak-" + std::to_string(sets) + "x" + std::to_string(measurements) + ".txt");
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::string text = std::to_string(sets) + ", " + std::to_string(measurements) + "\r\n";
    std::uint64_t state = 99;
    char buf[64];
    for (int i = 0; i < measurements; ++i) {
        for (int j = 0; j < sets; ++j) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            double v = 100.0 * j + double(state >> 11) * 0x1.0p-53 * 10.0;
            text.append(buf, std::to_chars(buf, buf + 64, v, std::chars_format::fixed, 3).ptr);
            text += j + 1 < sets ? "  " : "\r\n";
        }
    }
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

// brumak --batch against NumPy on the same file, both child processes timed
// from fork to reaping; false when a run failed.
bool compareWithNumpy(const std::string& job, const std::string& report)
{
    if (!bench::numpyAvailable()) {
        return true;
    }
    bool ok = true;
    auto timed = [&ok](const std::vector<std::string>& argv) {
        const bench::ChildRun run = bench::runProgram(argv);
        ok = ok && run.ok;
        return run.seconds;
    };
    const int rounds = 9;
    const auto times = bench::alternate(rounds, {
        [&] { return timed({BRUMAK_EXE, "--batch", job, report}); },
        [&] { return timed({bench::pythonForNumpy(), NUMPY_PEER_SCRIPT, "cov", job}); },
    });
    std::printf("  NumPy: np.loadtxt + np.cov + np.corrcoef, one OpenBLAS thread, no report; %d alternated rounds\n",
                rounds);
    bench::reportAgainstPeer("brumak --batch 180x32767", "numpy", times[0], times[1], 0.5);
    // The same two on two cores (taskset -c 0,1): the program's threads
    // share them, NumPy keeps to one.
    bench::onCores(2, [&] {
        const auto twoCores = bench::alternate(rounds, {
            [&] { return timed({BRUMAK_EXE, "--batch", job, report}); },
            [&] { return timed({bench::pythonForNumpy(), NUMPY_PEER_SCRIPT, "cov", job}); },
        });
        bench::reportAgainstPeer("brumak --batch 180x32767 on 2 cores", "numpy", twoCores[0], twoCores[1],
                                 std::nullopt);
    });
    return ok;
}

}  // namespace

int main()
{
    bench::singleThreadedChildren();
    const auto job = makeJob(180, 32767);
    const auto report = bench::dataFolder() / "brumak-report.txt";
    bool ok = true;
    const double whole = bench::medianSeconds(3, [&] {
        ok = brumak::ComputeStatistics(job.string(), report.string()).ok() && ok;
    });
    std::printf("brumak, 180 sets x 32767 measurements (%.1f MB input), median of 3:\n",
                double(std::filesystem::file_size(job)) / 1e6);
    bench::report("  whole run (read, compute, write report)", whole, "s");
    ok = compareWithNumpy(job.string(), report.string()) && ok;

    // The covariance sums alone, on 180 x 10^5 deviations, against the
    // textbook loop that sums one cell at a time down the columns.
    const std::size_t n = 180, N = 100000;
    std::vector<double> d(n * N);
    std::uint64_t state = 5;
    for (double& x : d) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        x = double(state >> 11) * 0x1.0p-53 - 0.5;
    }
    std::vector<double> sums(n * n), plain(n * n);
    const double fast = bench::medianSeconds(3, [&] {
        std::fill(sums.begin(), sums.end(), 0.0);
        brumak::AccumulateCrossProducts(d.data(), N, n, sums.data());
    });
    const double slow = bench::medianSeconds(1, [&] {
        for (std::size_t r = 0; r < n; ++r) {
            for (std::size_t c = 0; c <= r; ++c) {
                double s = 0;
                for (std::size_t i = 0; i < N; ++i) s += d[i * n + r] * d[i * n + c];
                plain[r * n + c] = s;
            }
        }
    });
    bool same = true;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c <= r; ++c) same = same && sums[r * n + c] == plain[r * n + c];
    std::printf("covariance sums, 180 sets x 100000 measurements:\n");
    bench::report("  row-wise triangle update (median of 3)", fast, "s");
    bench::report("  textbook loop per cell (one run)", slow, "s");
    std::printf("  same bits as the textbook loop: %s\n", same ? "yes" : "NO");
    std::filesystem::remove(report);
    return ok && same ? 0 : 1;
}
