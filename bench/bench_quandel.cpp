// The levelling adjustment on the largest network the program holds: 400
// points and 1000 courses.  CholeskySolveInvert is compared with the
// n^3/2 multiply-adds it needs (factor, inverse of the triangle, product),
// and the whole batch run (read, adjust, write the report) is timed.
#include "adjustment.h"
#include "benchutil.h"
#include "job.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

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

    const auto report = bench::dataFolder() / "quandel-report.txt";
    const double whole = bench::medianSeconds(11, [&] {
        quandel::WriteResultsReport(quandel::AdjustNetwork(quandel::ReadJobFile(jobPath.string())), report.string());
    });
    bench::report("  whole batch run: read, adjust, write report (median of 11)", whole * 1e3, "ms");
    std::filesystem::remove(report);
    return ok ? 0 : 1;
}
