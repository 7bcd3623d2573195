// The two least-squares ways of Hobrin on large problems, time and peak
// memory:
//  - the optimum algorithm on 10^6 equations in 10 unknowns, against a
//    baseline that only reads the problem file twice with the shell's field
//    reader and writes the same echo lines; its peak memory against the
//    8 m bytes of its residuals;
//  - the matrix-algebra way on 2000 equations in 10 unknowns, its peak
//    memory next to its storage estimate.
// Every measured run is a child process of its own, so that its peak
// resident memory (getrusage) is its own, and the sides run in turn, round
// after round, so that the load of a shared machine falls on all alike.
// Where NumPy is installed, the program is set against NumPy reading the
// same file and solving the weighted least squares.
#include "benchutil.h"
#include "fieldreader.h"
#include "matrixoperations.h"
#include "optimumalgorithm.h"
#include "printer.h"
#include "reportfile.h"

#include <algorithm>
#include <charconv>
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

// The times of one side over the rounds and the largest peak memory of its
// runs; ok when every run succeeded.
struct Side {
    std::vector<double> seconds;
    double peakMB = 0.0;
    bool ok = true;

    double median() const { return bench::spreadOf(seconds).median; }
};

// A side for bench::alternate that runs a child, keeps its figures and
// returns its wall time.
std::function<double()> recorded(Side& side, std::function<bench::ChildRun()> run)
{
    return [&side, run = std::move(run)] {
        const bench::ChildRun r = run();
        side.peakMB = std::max(side.peakMB, r.peakMB);
        side.ok = side.ok && r.ok;
        side.seconds.push_back(r.seconds);
        return r.seconds;
    };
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
    bench::singleThreadedChildren();
    const int m = 1000000;
    const int n = 10;
    const std::string input = makeProblem(m, n).string();
    const std::string report = (bench::dataFolder() / "hobrin-report.txt").string();
    const bool withNumpy = bench::numpyAvailable();
    const int rounds = 7;

    // All sides in turn in every round, so that the ratios compare runs made
    // under the same load.
    Side floor, baseline, optimum, program, numpy;
    std::vector<std::function<double()>> sides = {
        recorded(floor, [] { return bench::runForked([] { return true; }); }),
        recorded(baseline, [&] { return bench::runForked([&] { return readTwiceAndEcho(input, report); }); }),
        recorded(optimum, [&] {
            return bench::runForked([&] { return solves([&] { hobrin::SolveByOptimumAlgorithm(input, report); }); });
        }),
        recorded(program,
                 [&] { return bench::runProgram({HOBRIN_EXE, "--batch", "--optimum", input, report}); }),
    };
    if (withNumpy) {
        sides.push_back(recorded(numpy, [&] {
            return bench::runProgram({bench::pythonForNumpy(), NUMPY_PEER_SCRIPT, "lstsq", input});
        }));
    }
    bench::alternate(rounds, sides);

    std::printf("hobrin, optimum algorithm, %d equations in %d unknowns (%.1f MB problem file), median of %d "
                "alternated rounds:\n",
                m, n, double(std::filesystem::file_size(input)) / 1e6, rounds);
    bench::report("  baseline: read twice, echo the equations", baseline.median(), "s");
    bench::report("  optimum algorithm (whole run and report)", optimum.median(), "s");
    bench::report("  ratio optimum / baseline", optimum.median() / baseline.median(), "");
    bench::report("  hobrin --batch --optimum (the program)", program.median(), "s");
    bench::report("  peak memory, empty child process", floor.peakMB, "MB");
    bench::report("  peak memory, baseline", baseline.peakMB, "MB");
    bench::report("  peak memory, optimum algorithm", optimum.peakMB, "MB");
    bench::report("  peak memory, hobrin --batch --optimum", program.peakMB, "MB");
    bench::report("  8 m bytes (the residuals)", 8.0 * m / 1e6, "MB");
    bench::report("  storage estimate 8 (n^2 + 3n + m)", hobrin::OptimumStorageBytes(m, n) / 1e6, "MB");
    if (withNumpy) {
        // NumPy reads the file and solves; the program also writes its
        // report, which counts against it.
        bench::report("  peak memory, NumPy (read, lstsq, no report)", numpy.peakMB, "MB");
        std::printf("  NumPy: np.loadtxt + np.linalg.lstsq on rows scaled by 1/sigma, one OpenBLAS thread\n");
        bench::reportAgainstPeer("hobrin --optimum 1e6x10", "numpy", program.seconds, numpy.seconds, 0.6);
        // The same two on two cores (taskset -c 0,1): the program's threads
        // share them, NumPy keeps to one.
        bench::onCores(2, [&] {
            Side twoCores, numpyTwoCores;
            bench::alternate(rounds, {
                recorded(twoCores,
                         [&] { return bench::runProgram({HOBRIN_EXE, "--batch", "--optimum", input, report}); }),
                recorded(numpyTwoCores, [&] {
                    return bench::runProgram({bench::pythonForNumpy(), NUMPY_PEER_SCRIPT, "lstsq", input});
                }),
            });
            bench::reportAgainstPeer("hobrin --optimum 1e6x10 on 2 cores", "numpy", twoCores.seconds,
                                     numpyTwoCores.seconds, std::nullopt);
            program.ok = program.ok && twoCores.ok;
        });
    }

    const int mm = 2000;
    const std::string small = makeProblem(mm, n).string();
    Side matrix, optimumSmall;
    bench::alternate(rounds, {
        recorded(matrix, [&] {
            return bench::runForked([&] { return solves([&] { hobrin::SolveByMatrixAlgebra(small, report); }); });
        }),
        recorded(optimumSmall, [&] {
            return bench::runForked([&] { return solves([&] { hobrin::SolveByOptimumAlgorithm(small, report); }); });
        }),
    });
    std::printf("hobrin, %d equations in %d unknowns, median of %d alternated rounds:\n", mm, n, rounds);
    bench::report("  matrix algebra (whole run and report)", matrix.median(), "s");
    bench::report("  peak memory, matrix algebra", matrix.peakMB, "MB");
    bench::report("  storage estimate 8 (m^2 + n^2 + 3mn + 5m + 2n)", hobrin::MatrixAlgebraStorageBytes(mm, n) / 1e6,
                  "MB");
    bench::report("  optimum algorithm (whole run and report)", optimumSmall.median(), "s");
    bench::report("  peak memory, optimum algorithm", optimumSmall.peakMB, "MB");

    std::filesystem::remove(report);
    const bool ok = baseline.ok && optimum.ok && program.ok && numpy.ok && matrix.ok && optimumSmall.ok;
    if (!ok) {
        std::printf("a run FAILED\n");
    }
    return ok ? 0 : 1;
}
