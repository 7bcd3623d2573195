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
    // Workers wait for jobs on `jobs`, one woken a job; everyone else waits
    // on `changed`.  Waking every thread at every change costs more than the
    // work of a small job.
    std::condition_variable jobs;
    std::condition_variable changed;  // a job done, room made, the end reached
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
        jobs.notify_all();
        changed.notify_all();
        for (auto& t : threads) {
            t.join();
        }
        threads.clear();
    }

    // A worker's loop: takes the front job of `queue` whenever there is one
    // (whoever queues a job notifies `jobs` once), does it outside the lock,
    // then marks it done (job->done) under the lock and says so on `changed`.
    // Returns when stopped.
    template <typename Job, typename Do>
    void serve(std::deque<Job>& queue, Do doJob)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                jobs.wait(lock, [&] { return stopping || !queue.empty(); });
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
