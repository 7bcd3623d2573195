#include "fuzzsupport.h"

#include "error.h"
#include "fieldreader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <sched.h>
#include <unistd.h>

namespace fuzz {

namespace {

// The programs spread a long run over the cores: worker threads that read
// and print, started anew for every run.  For the small inputs of fuzzing
// starting them costs far more than the run, so the fuzz process keeps to
// one core of those it may use (one per process, so that targets fuzzed
// side by side do not share one), and every run takes the path the programs
// take on a single core.  The parallel path is held to that one bit for
// bit by the tests (tst_parallelreader, tst_rowecho).
struct OneCore {
    OneCore()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) <= 1) {
            return;
        }
        int pick = static_cast<int>(::getpid()) % CPU_COUNT(&allowed);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed) && pick-- == 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ::sched_setaffinity(0, sizeof one, &one);
                return;
            }
        }
    }
};
const OneCore oneCore;

std::filesystem::path baseFolder()
{
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// The process's folder, made on first use and removed with its files when
// the process exits normally.
class WorkFolder {
public:
    WorkFolder()
    {
        std::string pattern = (baseFolder() / "mervantis-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fail("cannot create a work folder from " + pattern);
        }
        folder_ = pattern;
        input_ = (folder_ / "input.txt").string();
        report_ = (folder_ / "report.txt").string();
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::string& input() const { return input_; }
    const std::string& report() const { return report_; }

private:
    std::filesystem::path folder_;
    std::string input_;
    std::string report_;
};

WorkFolder& work()
{
    static WorkFolder folder;
    return folder;
}

}  // namespace

const std::string& writeInput(std::string_view bytes)
{
    const std::string& path = work().input();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        fail("cannot write the input file " + path);
    }
    return path;
}

const std::string& reportPath()
{
    return work().report();
}

bool leadingCounts(std::string_view bytes, double& first, double& second)
{
    try {
        shell::FieldReader in("counts", std::string(bytes));
        first = in.real();
        second = in.real();
        return true;
    } catch (const shell::Error&) {
        return false;
    }
}

void fail(const std::string& what)
{
    // Written whole: the text may quote input bytes, NUL among them.
    const std::string line = "fuzz target: " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
