// Sorvant's traverse file read (twice, as the program does) and adjusted:
// any bytes must give a report or a refusal (shell::Error), nothing else.
// The records' condition rows take time quadratic in their number, so the
// input length is kept to a few kilobytes (-max_len of ./suite fuzz).
#include "fuzzsupport.h"
#include "traverse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& input = fuzz::writeInput(fuzz::asText(data, size));
    // Refusals come back in the run's result, never as exceptions.
    (void)sorvant::AdjustTraverse(input, fuzz::reportPath());
    return 0;
}
