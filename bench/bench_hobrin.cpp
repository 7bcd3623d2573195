// The two least-squares ways of Hobrin on large problems, time and peak
// memory:
//  - the optimum algorithm on 10^6 equations in 10 unknowns, against a
//    baseline that only reads the problem file twice with the shell's field
//    reader and writes the same echo lines; its peak memory against the
//    8 m bytes of its residuals;
//  - the matrix-algebra way on 2000 equations in 10 unknowns, its peak
//    memory next to its storage estimate.
// Every measured run is a child process of its own, so that its peak
// resident memory (getrusage) is its own.
#include "benchutil.h"
#include "fieldreader.h"
#include "matrixoperations.h"
#include "optimumalgorithm.h"
#include "printer.h"
#include "reportfile.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

std::filesystem::path makeProblem(int m, int n)
{
    auto path = bench::dataFolder() / ("hobrin-" + std::to_string(m) + "x" + std::to_string(n) + ".txt");
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::string text = std::to_string(m) + ", " + std::to_string(n) + "\r\n";
    text.reserve(std::size_t(m) * std::size_t(n + 2) * 10);
    std::uint64_t state = 4711;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) * 0x1.0p-53;
    };
    char buf[64];
    auto put = [&](double v, int decimals) {
        text.append(buf, std::to_chars(buf, buf + 64, v, std::chars_format::fixed, decimals).ptr);
    };
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            put((next() - 0.5) * 200.0, 4);
            text += "  ";
        }
        put((next() - 0.5) * 1000.0, 3);
        text += "  ";
        put(0.005 + next() * 0.02, 4);
        text += "\r\n";
    }
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

struct Measure {
    double seconds;   // median wall time
    double peakMB;    // largest peak resident set of the runs, in 10^6 bytes
    bool ok;
};

// Runs `work` in `runs` child processes, one after the other.
Measure measure(int runs, const std::function<bool()>& work)
{
    std::vector<double> times;
    long peakKB = 0;
    bool ok = true;
    for (int k = 0; k < runs; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            _exit(work() ? 0 : 1);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        peakKB = std::max(peakKB, usage.ru_maxrss);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], double(peakKB) * 1024.0 / 1e6, ok};
}

// What the optimum algorithm does with the file, without the arithmetic:
// two readings with the field reader and the echo lines of the first.
bool readTwiceAndEcho(const std::string& input, const std::string& report)
{
    shell::ReportFile file(report);
    shell::Printer out(file);
    for (int pass = 1; pass <= 2; ++pass) {
        shell::FieldReader in = shell::FieldReader::openStreaming(input);
        const int m = int(in.real());
        const int n = int(in.real());
        for (int i = 1; i <= m; ++i) {
            for (int j = 1; j <= n + 2; ++j) {
                const double x = in.real();
                if (pass == 1) {
                    out << shell::Tab{12 * (j - 1)} << x;
                }
            }
            if (pass == 1) {
                out << shell::endl;
            }
        }
    }
    file.close();
    return true;
}

template <typename Solve>
bool solves(Solve solve)
{
    try {
        solve();
        return true;
    } catch (const shell::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
}

}  // namespace

int main()
{
    const int m = 1000000;
    const int n = 10;
    const std::string input = makeProblem(m, n).string();
    const std::string report = (bench::dataFolder() / "hobrin-report.txt").string();
    const int runs = 5;

    const Measure floor = measure(runs, [] { return true; });
    const Measure baseline = measure(runs, [&] { return readTwiceAndEcho(input, report); });
    const Measure optimum =
        measure(runs, [&] { return solves([&] { hobrin::SolveByOptimumAlgorithm(input, report); }); });
    const Measure program = measure(runs, [&] {
        execl(HOBRIN_EXE, HOBRIN_EXE, "--batch", "--optimum", input.c_str(), report.c_str(), nullptr);
        return false;
    });

    std::printf("hobrin, optimum algorithm, %d equations in %d unknowns (%.1f MB problem file), median of %d:\n", m,
                n, double(std::filesystem::file_size(input)) / 1e6, runs);
    bench::report("  baseline: read twice, echo the equations", baseline.seconds, "s");
    bench::report("  optimum algorithm (whole run and report)", optimum.seconds, "s");
    bench::report("  ratio optimum / baseline", optimum.seconds / baseline.seconds, "");
    bench::report("  hobrin --batch --optimum (the program)", program.seconds, "s");
    bench::report("  peak memory, empty child process", floor.peakMB, "MB");
    bench::report("  peak memory, baseline", baseline.peakMB, "MB");
    bench::report("  peak memory, optimum algorithm", optimum.peakMB, "MB");
    bench::report("  peak memory, hobrin --batch --optimum", program.peakMB, "MB");
    bench::report("  8 m bytes (the residuals)", 8.0 * m / 1e6, "MB");
    bench::report("  storage estimate 8 (n^2 + 3n + m)", hobrin::OptimumStorageBytes(m, n) / 1e6, "MB");

    const int mm = 2000;
    const std::string small = makeProblem(mm, n).string();
    const Measure matrix =
        measure(runs, [&] { return solves([&] { hobrin::SolveByMatrixAlgebra(small, report); }); });
    const Measure optimumSmall =
        measure(runs, [&] { return solves([&] { hobrin::SolveByOptimumAlgorithm(small, report); }); });
    std::printf("hobrin, %d equations in %d unknowns, median of %d:\n", mm, n, runs);
    bench::report("  matrix algebra (whole run and report)", matrix.seconds, "s");
    bench::report("  peak memory, matrix algebra", matrix.peakMB, "MB");
    bench::report("  storage estimate 8 (m^2 + n^2 + 3mn + 5m + 2n)", hobrin::MatrixAlgebraStorageBytes(mm, n) / 1e6,
                  "MB");
    bench::report("  optimum algorithm (whole run and report)", optimumSmall.seconds, "s");
    bench::report("  peak memory, optimum algorithm", optimumSmall.peakMB, "MB");

    std::filesystem::remove(report);
    const bool ok = baseline.ok && optimum.ok && program.ok && matrix.ok && optimumSmall.ok;
    if (!ok) {
        std::printf("a run FAILED\n");
    }
    return ok ? 0 : 1;
}
