// Kastel's station file read into the window's boxes and computed
// ("Compute"), as the batch run does: any bytes must give a report or a
// refusal (shell::Error), nothing else.
#include "epipolar.h"
#include "error.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& input = fuzz::writeInput(fuzz::asText(data, size));
    try {
        kastel::RunBatch(input, fuzz::reportPath());
    } catch (const shell::Error&) {
        // A refusal with its message: what bad input must give.
    }
    return 0;
}
