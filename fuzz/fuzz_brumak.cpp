// Brumak's input file read and computed, as "Start" and the batch run do:
// any bytes must give a report or a refusal (shell::Error), nothing else.
#include "fuzzsupport.h"
#include "statistics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    // The run sizes its table, N rows of n values, from the counts before it
    // reads the values, as it may (up to 180 x 32767 values, 47 MB).  Under
    // the fuzzer's instrumentation a table of tens of megabytes costs a
    // second per input.  A file that cannot hold the n N values it
    // announces ends early whatever its counts: such cut files are run
    // while their table stays small, and passed over beyond.
    double n = 0;
    double N = 0;
    if (fuzz::leadingCounts(bytes, n, N) && n > 0 && N > 0 && n * N > double(size) &&
        n * N > fuzz::kLargestCutTable) {
        return 0;
    }
    const std::string& input = fuzz::writeInput(bytes);
    // Refusals come back in the run's result, never as exceptions.
    (void)brumak::ComputeStatistics(input, fuzz::reportPath());
    return 0;
}
