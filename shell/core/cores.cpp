#include "cores.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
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
    // Parts 1 on get a thread each while the system gives threads; the
    // caller runs part 0 and every part no thread could be had for.
    std::vector<std::thread> threads;
    unsigned started = 1;
    for (; started < parts; ++started) {
        try {
            threads.emplace_back(run, started);
        } catch (const std::system_error&) {
            break;
        }
    }
    for (unsigned k = 0; k < parts; ++k) {
        if (k == 0 || k >= started) {
            run(k);
        }
    }
    for (auto& t : threads) {
        t.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace shell
