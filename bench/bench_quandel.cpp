// The levelling adjustment on the largest network the program holds: 400
// points and 1000 courses.  CholeskySolveInvert is compared with the
// n^3/2 multiply-adds it needs (factor, inverse of the triangle, product),
// and, when the bench was built with LAPACKE and OpenBLAS, with LAPACK's
// Cholesky routines on one thread; the whole batch run (read, adjust, write
// the report) is timed.
#include "adjustment.h"
#include "benchutil.h"
#include "job.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>

#ifdef QUANDEL_BENCH_LAPACK
#include <complex>
#define lapack_complex_float std::complex<float>
#define lapack_complex_double std::complex<double>
#include <dlfcn.h>
#include <lapacke.h>
extern "C" void openblas_set_num_threads(int threads);
extern "C" int openblas_get_num_threads(void);
#endif

namespace {

constexpr int kSide = 20;  // 20 x 20 points on a 250 m grid

// Grid neighbours east and north (760 courses), then diagonals up to 1000.
std::filesystem::path makeJob()
{
    auto path = bench::dataFolder() / "quandel-400x1000.txt";
    std::string text;
    text += "\"Benchmark network\"\n\"400 points on a grid\"\n\"1000 courses\"\n\" \"\n\" \"\n\" Job_Parameters \"\n";
    text += "400, 4, 1000, 0, 3\n\"Bench marks\"\n";
    for (int k = 0; k < 4; ++k) {
        text += std::to_string(100 + k) + ".000 0.002\n";
    }
    text += "\"Points\"\n";
    auto number = [](int row, int col) { return row * kSide + col + 1; };
    // Bench marks at the four corners: points 1..4 of the table.
    std::vector<int> order;
    const int corners[4] = {number(0, 0), number(0, kSide - 1), number(kSide - 1, 0), number(kSide - 1, kSide - 1)};
    order.assign(corners, corners + 4);
    for (int p = 1; p <= kSide * kSide; ++p) {
        if (std::find(order.begin(), order.end(), p) == order.end()) {
            order.push_back(p);
        }
    }
    std::vector<int> position(kSide * kSide + 1);
    for (int k = 0; k < int(order.size()); ++k) {
        position[order[k]] = k + 1;
        const int row = (order[k] - 1) / kSide, col = (order[k] - 1) % kSide;
        text += "\"P" + std::to_string(order[k]) + "\" " + std::to_string(1000 + 250 * col) + " " +
                std::to_string(5000 + 250 * row) + "\n";
    }
    text += "\"Courses\"\n";
    std::uint64_t state = 7;
    auto course = [&](int a, int c) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double dh = (position[c] - position[a]) * 0.01 + double(state >> 11) * 0x1.0p-53 * 0.004;
        char buf[64];
        std::snprintf(buf, sizeof buf, " %.4f 0\n", dh);
        text += std::to_string(position[a]) + " " + std::to_string(position[c]) + buf;
    };
    int courses = 0;
    for (int row = 0; row < kSide; ++row) {
        for (int col = 0; col < kSide; ++col) {
            if (col + 1 < kSide) {
                course(number(row, col), number(row, col + 1));
                ++courses;
            }
            if (row + 1 < kSide) {
                course(number(row, col), number(row + 1, col));
                ++courses;
            }
        }
    }
    for (int row = 0; row + 1 < kSide && courses < 1000; ++row) {
        for (int col = 0; col + 1 < kSide && courses < 1000; ++col) {
            course(number(row, col), number(row + 1, col + 1));
            ++courses;
        }
    }
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

#ifdef QUANDEL_BENCH_LAPACK

// The library that the dynamic linker bound a LAPACK routine to: the
// Debian alternatives decide between OpenBLAS and the reference LAPACK.
std::string libraryOf(const char* symbol)
{
    Dl_info info{};
    void* address = dlsym(RTLD_DEFAULT, symbol);
    return address && dladdr(address, &info) && info.dli_fname ? info.dli_fname : "(not found)";
}

// The largest difference between two vectors, relative to the largest
// element of the first.
double relativeDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double scale = 0.0, worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        scale = std::max(scale, std::abs(a[i]));
        worst = std::max(worst, std::abs(a[i] - b[i]));
    }
    return worst / scale;
}

// CholeskySolveInvert(3) against LAPACK's solution and inverse by Cholesky,
// in full storage (dpotrf, dpotrs, dpotri) and in the same packed storage
// (dpptrf, dpptrs, dpptri).  The three are run in turn, A B C A B C ..., so
// that a change of load on the machine falls on all alike; each run starts
// from a fresh copy, made outside the timing.  False when the results differ.
bool compareWithLapack(const std::vector<double>& N, const std::vector<double>& U, std::int32_t n)
{
    openblas_set_num_threads(1);
    const auto un = static_cast<std::size_t>(n);
    std::vector<double> full(un * un, 0.0);
    for (std::int32_t c = 1; c <= n; ++c) {
        for (std::int32_t r = 1; r <= c; ++r) {
            full[(c - 1) * un + (r - 1)] = N[quandel::packedIndex(r, c)];  // column-major, upper triangle
        }
    }
    std::vector<double> packed, rhs, a, lapackPacked, lapackRhs, packedLapack, packedRhs;
    std::vector<double> ours, theirs, theirsPacked;
    bool ok = true;
    auto runOurs = [&] { ok = quandel::CholeskySolveInvert(3, n, packed.data(), rhs.data()) == 0 && ok; };
    auto runFull = [&] {
        ok = LAPACKE_dpotrf_work(LAPACK_COL_MAJOR, 'U', n, a.data(), n) == 0 &&
             LAPACKE_dpotrs_work(LAPACK_COL_MAJOR, 'U', n, 1, a.data(), n, lapackRhs.data(), n) == 0 &&
             LAPACKE_dpotri_work(LAPACK_COL_MAJOR, 'U', n, a.data(), n) == 0 && ok;
    };
    auto runPacked = [&] {
        ok = LAPACKE_dpptrf_work(LAPACK_COL_MAJOR, 'U', n, packedLapack.data()) == 0 &&
             LAPACKE_dpptrs_work(LAPACK_COL_MAJOR, 'U', n, 1, packedLapack.data(), packedRhs.data(), n) == 0 &&
             LAPACKE_dpptri_work(LAPACK_COL_MAJOR, 'U', n, packedLapack.data()) == 0 && ok;
    };
    auto fresh = [&] {
        packed = N;
        rhs = U;
        a = full;
        lapackRhs = U;
        packedLapack = N;
        packedRhs = U;
    };
    // The processor time of this thread: on a machine that others share,
    // the time the thread waited for a core is not the routine's.
    auto seconds = [](const auto& f) {
        timespec t0{}, t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        f();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        return double(t1.tv_sec - t0.tv_sec) + 1e-9 * double(t1.tv_nsec - t0.tv_nsec);
    };

    fresh();  // one untimed round warms the caches and OpenBLAS
    runOurs();
    runFull();
    runPacked();
    constexpr int kRounds = 41;
    // Each round starts from fresh copies, made before the first side and
    // outside its timing.
    const auto times = bench::alternate(kRounds, {
        [&] {
            fresh();
            return seconds(runOurs);
        },
        [&] { return seconds(runFull); },
        [&] { return seconds(runPacked); },
    });
    const std::vector<double>& tOurs = times[0];
    const std::vector<double>& tFull = times[1];
    const std::vector<double>& tPacked = times[2];

    // The inverse of the full routine is in the upper triangle of a.
    std::vector<double> fullInverse(N.size());
    for (std::int32_t c = 1; c <= n; ++c) {
        for (std::int32_t r = 1; r <= c; ++r) {
            fullInverse[quandel::packedIndex(r, c)] = a[(c - 1) * un + (r - 1)];
        }
    }
    const double differences[] = {relativeDifference(packed, fullInverse), relativeDifference(rhs, lapackRhs),
                                  relativeDifference(packed, packedLapack), relativeDifference(rhs, packedRhs)};
    const double worst = *std::max_element(std::begin(differences), std::end(differences));
    ok = ok && worst < 1e-9;

    const bench::Spread ourSpread = bench::spreadOf(tOurs), fullSpread = bench::spreadOf(tFull),
                        packedSpread = bench::spreadOf(tPacked);
    std::printf("  against LAPACK (thread processor time), %d rounds alternating A B C, OpenBLAS threads %d\n", kRounds,
                openblas_get_num_threads());
    std::printf("  dpotrf from %s\n", libraryOf("dpotrf_").c_str());
    bench::reportSpread("  A CholeskySolveInvert mode 3", ourSpread);
    bench::reportSpread("  B dpotrf + dpotrs + dpotri (full)", fullSpread);
    bench::reportSpread("  C dpptrf + dpptrs + dpptri (packed)", packedSpread);
    const bench::Spread ratioSpread = bench::spreadOf(bench::roundRatios(tOurs, tFull));
    std::printf("  ratio A/B: medians %.2f; round by round median %.2f, IQR %.2f-%.2f (target: at most 1.5)\n",
                ourSpread.median / fullSpread.median, ratioSpread.median, ratioSpread.lowerQuartile,
                ratioSpread.upperQuartile);
    std::printf("  ratio A/C of the medians %.2f\n", ourSpread.median / packedSpread.median);
    std::printf("  largest relative difference from LAPACK %.1e\n", worst);
    return ok;
}

#endif

}  // namespace

int main()
{
    const auto jobPath = makeJob();
    const quandel::Job job = quandel::ReadJobFile(jobPath.string());
    std::vector<double> N, U;
    quandel::FormNormalEquations(job, N, U);
    const std::int32_t n = job.pointCount();

    std::vector<double> packed, rhs;
    bool ok = true;
    const double copy = bench::medianSeconds(31, [&] {
        packed = N;
        rhs = U;
    });
    const double solve = bench::medianSeconds(31, [&] {
        packed = N;
        rhs = U;
        ok = quandel::CholeskySolveInvert(3, n, packed.data(), rhs.data()) == 0 && ok;
    }) - copy;

    const double multiplyAdds = std::pow(double(n), 3) / 2;
    const double scalarRate = 6e9;
    std::printf("quandel, %d points, %d courses:\n", n, job.observationCount());
    bench::report("  CholeskySolveInvert mode 3 (median of 31)", solve * 1e3, "ms");
    bench::report("  n^3/2 multiply-adds at 6e9 per second", multiplyAdds / scalarRate * 1e3, "ms");
    bench::report("  ratio to that rate (goal: at most 2.5)", solve / (multiplyAdds / scalarRate), "");
    bench::report("  multiply-adds per second achieved", multiplyAdds / solve / 1e9, "x 10^9");

#ifdef QUANDEL_BENCH_LAPACK
    ok = compareWithLapack(N, U, n) && ok;
#else
    std::printf("  (built without LAPACKE and OpenBLAS: no comparison with LAPACK)\n");
#endif

    const auto report = bench::dataFolder() / "quandel-report.txt";
    const double whole = bench::medianSeconds(11, [&] {
        quandel::WriteResultsReport(quandel::AdjustNetwork(quandel::ReadJobFile(jobPath.string())), report.string());
    });
    bench::report("  whole batch run: read, adjust, write report (median of 11)", whole * 1e3, "ms");
    std::filesystem::remove(report);
    return ok ? 0 : 1;
}
