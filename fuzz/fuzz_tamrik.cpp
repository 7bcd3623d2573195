// Tamrik's point file through the batch run, once from the fitted
// approximate values and once from disturbed ones ("Calculate approx.
// values" first): any bytes must give a report or a refusal (shell::Error),
// nothing else.
#include "error.h"
#include "fuzzsupport.h"
#include "runstate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& input = fuzz::writeInput(fuzz::asText(data, size));
    for (bool perturb : {false, true}) {
        try {
            tamrik::RunBatch(input, fuzz::reportPath(), perturb);
        } catch (const shell::Error&) {
            // A refusal with its message: what bad input must give.
        }
    }
    return 0;
}
