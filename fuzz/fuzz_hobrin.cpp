// Hobrin's problem file solved both ways, by matrix algebra and by the
// optimum algorithm: any bytes must give a report or a refusal
// (shell::Error), nothing else.
#include "error.h"
#include "fuzzsupport.h"
#include "matrixoperations.h"
#include "optimumalgorithm.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::asText(data, size);
    // Both ways size their arrays from m and n before they read the
    // equations (B, m x n, for matrix algebra; N and its copy, n x n, for the
    // optimum algorithm), as they may up to the machine's memory: counts
    // in the thousands cost seconds and gigabytes per input.  A file that
    // cannot hold the m (n + 2) numbers it announces ends early whatever its
    // counts: such cut files are run while their arrays stay small (m n for
    // B, n n for N), and passed over beyond.
    double m = 0;
    double n = 0;
    if (fuzz::leadingCounts(bytes, m, n) && m > 0 && n > 0 && m * (n + 2) > double(size) &&
        std::max(m * n, n * n) > fuzz::kLargestCutTable) {
        return 0;
    }
    const std::string& input = fuzz::writeInput(bytes);
    for (bool optimum : {false, true}) {
        try {
            if (optimum) {
                hobrin::SolveByOptimumAlgorithm(input, fuzz::reportPath());
            } else {
                hobrin::SolveByMatrixAlgebra(input, fuzz::reportPath());
            }
        } catch (const shell::Error&) {
            // A refusal with its message: what bad input must give.
        }
    }
    return 0;
}
