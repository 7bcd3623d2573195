#include "cores.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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

void runInParallel(unsigned parts, const std::function<void(unsigned)>& part)
{
    std::mutex mutex;
    std::exception_ptr failure;
    auto run = [&](unsigned k) {
        try {
            part(k);
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned k = 1; k < parts; ++k) {
            threads.emplace_back(run, k);
        }
    } catch (...) {
        for (auto& t : threads) {
            t.join();
        }
        throw;
    }
    if (parts > 0) {
        run(0);
    }
    for (auto& t : threads) {
        t.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace shell
