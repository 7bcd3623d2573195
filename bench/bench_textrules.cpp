// Field reading and report writing against the plain standard-library loops
// they are built on.
#include "benchutil.h"
#include "fieldreader.h"
#include "printer.h"
#include "reportfile.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The generated file is at least 100 MiB; one of that size or larger already in the data folder is
// reused as it stands.
constexpr std::size_t kTargetBytes = 100u << 20;

// Mixed numeric text: fixed, negative, leading point and exponent forms,
// comma and blank separators, CR LF line ends.
std::filesystem::path makeNumericFile()
{
    auto path = bench::dataFolder() / "numbers-100MB.txt";
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= kTargetBytes) {
        return path;
    }
    std::string text;
    text.reserve(kTargetBytes + 4096);
    // A fixed seed gives the same text on every generation; `state >> 11` keeps 53 bits, and
    // scaling by 2^-53 puts v in [0, 1).
    std::uint64_t state = 42;
    std::size_t k = 0;
    char buf[64];
    while (text.size() < kTargetBytes) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        double v = double(state >> 11) * 0x1.0p-53;
        // The four forms cycle with k: 0 to 1000 fixed, 0 to -50 fixed, below 0.001 in scientific
        // form with 14 digits, and up to 10^6 fixed.
        switch (k % 4) {
        case 0: v = v * 1000.0; break;
        case 1: v = -v * 50.0; break;
        case 2: v = v * 1e-3; break;
        default: v = v * 1e6; break;
        }
        auto end = (k % 4 == 2) ? std::to_chars(buf, buf + 64, v, std::chars_format::scientific, 14).ptr
                                : std::to_chars(buf, buf + 64, v, std::chars_format::fixed, 5).ptr;
        char* start = buf;
        // A fixed value below 1, such as "0.30426", loses its zero so that leading-point forms
        // appear in the text.
        if (buf[0] == '0' && buf[1] == '.') {
            start = buf + 1;  // ".30426"
        }
        text.append(start, static_cast<std::size_t>(end - start));
        ++k;
        // k is already counted here, so the tenth, twentieth, ... numbers end a line; otherwise
        // every third gets ", " and the rest three blanks (k = 30 ends a line, not a comma).
        text += (k % 10 == 0) ? "\r\n" : (k % 3 == 0 ? ", " : "   ");
    }
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return path;
}

std::string readAll(const std::filesystem::path& path)
{
    // The string is sized from the file size, then cut to what fread actually returned.
    std::string s(std::filesystem::file_size(path), '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::size_t got = std::fread(s.data(), 1, s.size(), f);
    std::fclose(f);
    s.resize(got);
    return s;
}

// The bare loop: whole file in memory, split at blanks, commas and line
// ends, std::from_chars per token.
double bareSum(const std::filesystem::path& path, std::size_t& count)
{
    // Reading the whole file lies inside the timing, as FieldReader's own reading does.
    std::string s = readAll(path);
    const char* p = s.data();
    const char* end = p + s.size();
    double sum = 0;
    // count returns the number of tokens; fieldReaderSum reads exactly that many, so bareSum must
    // run first.
    count = 0;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == ',' || *p == '\r' || *p == '\n' || *p == '\t')) ++p;
        if (p == end) break;
        const char* start = p;
        while (p < end && !(*p == ' ' || *p == ',' || *p == '\r' || *p == '\n' || *p == '\t')) ++p;
        double v = 0;
        std::from_chars(start, p, v);
        sum += v;
        ++count;
    }
    return sum;
}

// The reader stops after count values rather than at the end of the file.
double fieldReaderSum(const std::filesystem::path& path, std::size_t count)
{
    shell::FieldReader in = shell::FieldReader::open(path.string());
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += in.real();
    }
    return sum;
}

struct NullSink : shell::TextSink {
    // Counts bytes without keeping them, a line end as two (CR LF).
    std::size_t bytes = 0;
    void write(std::string_view s) override { bytes += s.size(); }
    void endLine() override { bytes += 2; }
};

}  // namespace

int main()
{
    const auto path = makeNumericFile();
    const double megabytes = double(std::filesystem::file_size(path)) / 1e6;
    std::size_t count = 0;
    // volatile keeps the sums from being optimised away along with the loops that make them.
    volatile double sink = 0;
    // This untimed run also sets count before fieldReaderSum first needs it.
    sink = bareSum(path, count);  // warm the page cache
    std::vector<double> bareTimes, readerTimes;
    // Each entry is a single timed run; the two ways alternate so a change of load falls on both.
    for (int k = 0; k < 5; ++k) {
        bareTimes.push_back(bench::medianSeconds(1, [&] { sink = bareSum(path, count); }));
        readerTimes.push_back(bench::medianSeconds(1, [&] { sink = fieldReaderSum(path, count); }));
    }
    std::sort(bareTimes.begin(), bareTimes.end());
    std::sort(readerTimes.begin(), readerTimes.end());
    // Element 2 of the five sorted times is their median.
    const double bare = bareTimes[2];
    const double reader = readerTimes[2];
    std::printf("field reading of %.1f MB (%zu numbers), median of 5 alternating runs:\n", megabytes, count);
    bench::report("  bare tokenizer + from_chars", megabytes / bare, "MB/s");
    bench::report("  FieldReader::real", megabytes / reader, "MB/s");
    bench::report("  ratio FieldReader / bare (time)", reader / bare, "x");

    // Report writing: 10^7 numbers with the mask "######.###" and four
    // blanks, ten to a line, against to_chars of the same numbers.
    constexpr int kNumbers = 10'000'000;
    std::vector<double> values(kNumbers);
    std::uint64_t state = 7;
    for (double& v : values) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Values lie in [-1000, 1000), so the six places before the point in the mask suffice.
        v = (double(state >> 11) * 0x1.0p-53 - 0.5) * 2000.0;
    }
    const auto out = bench::dataFolder() / "report-bench.txt";
    // The two ways run in turn, so that a busy machine slows both alike.
    auto writePlain = [&] {
        std::FILE* f = std::fopen(out.c_str(), "wb");
        std::string buffer;
        buffer.reserve(1 << 17);
        char buf[64];
        for (int k = 0; k < kNumbers; ++k) {
            buffer.append(buf, std::to_chars(buf, buf + 64, values[k], std::chars_format::fixed, 3).ptr);
            buffer += "    ";
            if (k % 10 == 9) buffer += "\r\n";
            // The buffer is written once it passes 65536 bytes; with 131072 reserved, one more
            // number never makes it grow.
            if (buffer.size() > (1 << 16)) {
                std::fwrite(buffer.data(), 1, buffer.size(), f);
                buffer.clear();
            }
        }
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
    };
    static const shell::Mask mask("######.###");
    auto writePrinted = [&] {
        shell::ReportFile file(out.string());
        shell::Printer p(file);
        for (int k = 0; k < kNumbers; ++k) {
            // Four blanks follow every number, and a line end each tenth, as in the plain loop.
            p << shell::Masked{values[k], mask} << "    ";
            if (k % 10 == 9) p << shell::endl;
        }
        // Closing lies inside the timing, so whatever ReportFile does on close is counted.
        file.close();
    };
    std::vector<double> plainTimes, printedTimes;
    for (int k = 0; k < 5; ++k) {
        plainTimes.push_back(bench::medianSeconds(1, writePlain));
        printedTimes.push_back(bench::medianSeconds(1, writePrinted));
    }
    std::sort(plainTimes.begin(), plainTimes.end());
    std::sort(printedTimes.begin(), printedTimes.end());
    const double plain = plainTimes[2];
    const double printed = printedTimes[2];
    std::printf("report writing of %d masked numbers, median of 5 alternating runs:\n", kNumbers);
    bench::report("  to_chars (fixed, 3 places) into a buffer", kNumbers / plain / 1e6, "M numbers/s");
    bench::report("  Printer + ReportFile with \"######.###\"", kNumbers / printed / 1e6, "M numbers/s");
    bench::report("  ratio Printer / to_chars (time)", printed / plain, "x");
    std::filesystem::remove(out);
    (void)sink;
    return 0;
}
