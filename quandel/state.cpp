#include "state.h"

#include "error.h"
#include "numtext.h"

#include <filesystem>

namespace quandel {

std::int32_t jobOptionFromText(std::string_view text)
{
    return shell::roundToInt32(shell::leadingNumber(text), "the job option");
}

bool isDesignOptionText(std::string_view text)
{
    try {
        return shell::leadingNumber(text) == 1.0;
    } catch (const shell::Error&) {
        return false;
    }
}

void checkReportIsNotJobFile(const std::string& jobPath, const std::string& reportPath)
{
    std::error_code ec;
    const bool same = jobPath == reportPath || std::filesystem::equivalent(jobPath, reportPath, ec);
    if (same) {
        throw shell::Error(shell::Error::Kind::File,
                           "The output file '" + reportPath +
                               "' is the job file itself: the report would replace the job. Choose another output "
                               "file.");
    }
}

}  // namespace quandel
