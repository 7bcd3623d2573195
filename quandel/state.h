// What the program keeps for its whole run: the job read last and the
// results of the last completed adjustment.  The windows hold only their own
// view of it (paths, page state, canvas size).
#pragma once

#include "adjustment.h"
#include "job.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quandel {

struct ProgramState {
    Job job;
    // Set by the first successful Data Input; a later read that fails keeps
    // the job read before, and the flag with it.
    bool inputRead = false;
    // The processed flag is "results hold a completed adjustment": set by a
    // completed Process Data, cleared by one that was refused or aborted.
    // Reading the job again leaves it: the results keep the job they were
    // computed from.
    std::optional<Adjustment> results;
    bool processed() const { return results.has_value(); }
    // Counts every replacement of the job's values by Data Input or Simulate
    // data, so that a window whose boxes show the job can tell whether they
    // still show the job held now.
    std::uint64_t jobRevision = 0;
};

// The job option typed in the job-option box: its leading number rounded to
// the nearest whole number, halves to even.  Throws shell::Error (Overflow)
// for a number outside the 32-bit range.
std::int32_t jobOptionFromText(std::string_view text);

// True when the box's leading number is exactly 1, the design option that
// simulation asks for (a number beyond the range of a real is not 1).
bool isDesignOptionText(std::string_view text);

// Refuses (shell::Error, Read) a design job in a batch run, naming the file:
// its observations exist only once simulated, from random draws, so the
// batch run, which must give the same report for the same file, does not
// simulate them.
void checkProcessingJob(const Job& job, const std::string& jobPath);

}  // namespace quandel
