// What the fuzz targets share.  A target gets its input as bytes, while most
// programs read their input files by path and write their reports to a
// path: the bytes go to a file that the process reuses for every input, and
// the reports to another, both in a folder of the process's own that is
// removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Writes `bytes` as the whole input file and returns its path (the same
// path for every call of the process).  The folder is in /dev/shm when that
// exists, so that millions of inputs never reach a disk; else in TMPDIR or /tmp.
const std::string& writeInput(std::string_view bytes);

// A path for the report of a run (the same for every call of the process),
// next to the input file.  The programs create it anew every time.
const std::string& reportPath();

// The bytes of a target's input as text.
inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The most values a target lets a cut file's counts ask for (a file that
// announces more values than it holds): a few hundred kilobytes, which an
// input reaches in a millisecond, so the cut files are fuzzed too.
inline constexpr double kLargestCutTable = 1 << 15;

// The first two numbers of a file as the field rules read them, for the
// targets that pass over inputs whose counts only make a run slow; false
// when the file does not begin with two numbers.
bool leadingCounts(std::string_view bytes, double& first, double& second);

// Stops the process with a message on standard error: libFuzzer keeps the
// input as a crash, and the regression replay fails.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzz
