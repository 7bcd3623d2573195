// The threads of a pipeline that spreads work over the cores (ParallelReader,
// RowEcho): one lock and one signal for all that they share, the loop of a
// worker, and a stop that joins every thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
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

    // Starts a thread doing `work`; false when the system gives no more
    // threads (a process limit, an address space too small for another
    // stack), so that the caller goes on with those it has, or none.
    template <typename Work>
    bool hire(Work&& work)
    {
        try {
            threads.emplace_back(std::forward<Work>(work));
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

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
    // An exception never leaves the thread (it would end the program): it
    // is kept in job->failure for the caller to throw when it takes the job.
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
            try {
                doJob(*job);
            } catch (...) {
                job->failure = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                job->done = true;
            }
            changed.notify_all();
        }
    }
};

}  // namespace shell
