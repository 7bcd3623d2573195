// Fendric's input file read as angle rows and as matrix blocks, every data
// set computed into the report as the batch run does: any bytes must give a
// report or a refusal (shell::Error), nothing else.
#include "error.h"
#include "fuzzsupport.h"
#include "orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& input = fuzz::writeInput(fuzz::asText(data, size));
    for (bool matrices : {false, true}) {
        try {
            fendric::RunInputFile(input, fuzz::reportPath(), matrices);
        } catch (const shell::Error&) {
            // A refusal with its message: what bad input must give.
        }
    }
    return 0;
}
