// Reading a file of about 100 MB of numbers: FieldReader on one core against
// ParallelReader on the cores this process may use, in alternated rounds so
// that a busy spell of the shared machine falls on both sides alike.
// Then the same on two of those cores, as under `taskset -c 0,1`.

#include "benchutil.h"
#include "fieldreader.h"
#include "parallelreader.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Rows of ten reals in the spellings a measuring program writes.
std::string writeNumbers(std::size_t bytes)
{
    const std::string path = (bench::dataFolder() / "parallelreader-100MB.txt").string();
    if (std::ifstream existing(path, std::ios::binary | std::ios::ate); existing && std::size_t(existing.tellg()) >= bytes) {
        return path;
    }
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-5000.0, 5000.0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::size_t written = 0;
    char buffer[32];
    while (written < bytes) {
        for (int k = 0; k < 10; ++k) {
            const int n = std::snprintf(buffer, sizeof buffer, k + 1 < 10 ? "%.6f " : "%.6f\n", value(random));
            out.write(buffer, n);
            written += static_cast<std::size_t>(n);
        }
    }
    return path;
}

// Sums in file order, so that both sides must give the same bits.
template <typename Reader>
double sumAll(Reader& reader, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        sum += reader.real();
    }
    return sum;
}

std::size_t countNumbers(const std::string& path)
{
    shell::FieldReader reader = shell::FieldReader::open(path);
    std::size_t count = 0;
    while (!reader.atEnd()) {
        reader.real();
        ++count;
    }
    return count;
}

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv)
{
    // Arguments: rounds, worker threads (0: every usable core), block bytes.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    shell::ParallelReader::Options options;
    options.threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
    options.blockBytes = argc > 3 ? static_cast<std::size_t>(std::atoll(argv[3])) : options.blockBytes;
    const std::string path = writeNumbers(std::size_t{100} << 20);
    const std::size_t count = countNumbers(path);
    std::printf("%s: %zu numbers\n", path.c_str(), count);

    // Alternated rounds on the cores given; false when the sums differ.
    auto compare = [&](const std::string& label, double target) {
        std::vector<double> serialTimes, parallelTimes;
        double serialSum = 0.0, parallelSum = 0.0;
        for (int round = 0; round < rounds; ++round) {
            serialTimes.push_back(seconds([&] {
                shell::FieldReader reader = shell::FieldReader::open(path);
                serialSum = sumAll(reader, count);
            }));
            parallelTimes.push_back(seconds([&] {
                shell::ParallelReader reader = shell::ParallelReader::open(path, options);
                parallelSum = sumAll(reader, count);
            }));
        }
        if (std::memcmp(&serialSum, &parallelSum, sizeof serialSum) != 0) {
            std::printf("the sums differ: %.17g against %.17g\n", serialSum, parallelSum);
            return false;
        }
        const double megabytes =
            static_cast<double>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg()) / 1e6;
        bench::reportSpeedup(label, serialTimes, parallelTimes, target);
        bench::report("  FieldReader", megabytes / bench::spreadOf(serialTimes).median, "MB/s");
        bench::report("  ParallelReader", megabytes / bench::spreadOf(parallelTimes).median, "MB/s");
        return true;
    };
    bool same = compare("FieldReader (one core) vs ParallelReader on " + std::to_string(bench::usableCores()) +
                            " cores",
                        4.0);
    // Two cores: the reading thread and the caller share them with one
    // worker, and must still not lose to the single reader.
    bench::onCores(2, [&] { same = compare("FieldReader vs ParallelReader on 2 cores", 1.0) && same; });
    return same ? 0 : 1;
}
