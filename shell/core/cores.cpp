#include "cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace shell {

unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned workerThreads()
{
    const unsigned cores = usableCores();
    if (cores == 1) {
        return 0;
    }
    return cores > 2 ? cores - 2 : 1;
}

ReadAndPrintWorkers readAndPrintWorkers()
{
    const unsigned workers = workerThreads();
    if (workers == 0) {
        return {};
    }
    const unsigned reading = std::max(1u, workers / 2);
    return {reading, std::max(1u, workers - reading)};
}

}  // namespace shell
