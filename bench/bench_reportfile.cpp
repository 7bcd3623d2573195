// What it costs to make a report durable: the same lines written through
// ReportFile (synced to the disk before it takes its place, the folder
// synced after) and written plainly (write, close, rename, no sync),
// alternated in one run, at the sizes of Brumak's and Hobrin's large
// reports.  The sync waits for the disk, so the cost is that of the disk
// under the build folder, not of the program.
#include "benchutil.h"
#include "reportfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string reportText(std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + 100);
    std::uint64_t state = 7;
    while (text.size() < bytes) {
        for (int k = 0; k < 8; ++k) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            char cell[24];
            std::snprintf(cell, sizeof cell, "%12.6f  ", double(state >> 11) * 0x1.0p-53 * 1000.0);
            text += cell;
        }
        text += "\r\n";
    }
    return text;
}

void durable(const std::string& path, const std::string& text)
{
    shell::ReportFile report(path);
    for (std::size_t at = 0; at < text.size(); at += 1 << 16) {
        report.write(std::string_view(text).substr(at, 1 << 16));
    }
    report.close();
}

void plain(const std::string& path, const std::string& text)
{
    const std::string side = path + ".plain";
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, std::min<std::size_t>(text.size() - at, 1 << 16));
        if (n <= 0) {
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::rename(side.c_str(), path.c_str());
}

}  // namespace

int main()
{
    const std::string path = (bench::dataFolder() / "durable-report.txt").string();
    std::printf("a report made durable (synced before its rename, the folder after), against written plainly;\n"
                "alternated, median of 5 each:\n");
    for (std::size_t megabytes : {8, 64}) {
        const std::string text = reportText(megabytes << 20);
        std::vector<double> synced, unsynced;
        for (int k = 0; k < 5; ++k) {
            synced.push_back(bench::medianSeconds(1, [&] { durable(path, text); }));
            unsynced.push_back(bench::medianSeconds(1, [&] { plain(path, text); }));
        }
        const double a = bench::spreadOf(synced).median;
        const double b = bench::spreadOf(unsynced).median;
        std::printf("  %3zu MB: durable %8.1f ms, plain %8.1f ms, the sync costs %8.1f ms (%.2fx)\n", megabytes,
                    a * 1e3, b * 1e3, (a - b) * 1e3, a / b);
    }
    std::remove(path.c_str());
    return 0;
}
