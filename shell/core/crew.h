// The threads of a pipeline that spreads work over the cores (ParallelReader,
// RowEcho): one lock and one signal for all that they share, the loop of a
// worker, and a stop that joins every thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {

struct Crew {
    std::mutex mutex;
    std::condition_variable changed;  // notified whenever anything shared changes
    bool stopping = false;
    std::vector<std::thread> threads;

    Crew() = default;
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    ~Crew() { stop(); }

    // Asks every thread to stop and waits for them; they must watch
    // `stopping` in every wait.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        for (auto& t : threads) {
            t.join();
        }
        threads.clear();
    }

    // A worker's loop: takes the front job of `queue` whenever there is one,
    // does it outside the lock, then marks it done (job->done) under the lock
    // and says so.  Returns when stopped.
    template <typename Job, typename Do>
    void serve(std::deque<Job>& queue, Do doJob)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) {
                    return;
                }
                job = std::move(queue.front());
                queue.pop_front();
            }
            doJob(*job);
            {
                std::lock_guard lock(mutex);
                job->done = true;
            }
            changed.notify_all();
        }
    }
};

}  // namespace shell
