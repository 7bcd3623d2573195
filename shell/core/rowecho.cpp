#include "rowecho.h"

#include "crew.h"

#include <algorithm>
#include <deque>
#include <exception>

namespace shell {

namespace {

// Values in a batch: enough that handing it over costs little beside
// printing it, few enough that the batches waiting stay small in memory.
constexpr std::size_t kBatchValues = 2048;
// Batches handed over and not yet written, at most: some 60 KiB each with
// their lines, a fixed bound whatever the number of cores.  Six keep four
// workers busy while the caller writes.
constexpr std::size_t kMostAhead = 6;

}  // namespace

struct RowEcho::Batch {
    std::vector<double> values;
    PrintedLines lines;
    bool done = false;
    std::exception_ptr failure;  // the print function threw (no memory)
};

// Workers print the batches; the caller writes them in the order they were
// handed over.  At most `aheadLimit` batches wait, printed or not.
struct RowEcho::Workers {
    const PrintRows& printRows;
    std::size_t aheadLimit = 0;
    std::deque<std::shared_ptr<Batch>> inOrder;  // handed over, not yet written
    std::deque<std::shared_ptr<Batch>> toPrint;
    std::vector<std::shared_ptr<Batch>> spare;   // written, kept for their memory
    Crew crew;  // last: its threads are stopped before anything they use goes

    // Up to `count` printing threads, as many as the system gives.
    Workers(const PrintRows& rows, unsigned count)
        : printRows(rows), aheadLimit(std::min(std::size_t{count} + 2, kMostAhead))
    {
        for (unsigned k = 0; k < count; ++k) {
            if (!crew.hire([this] { crew.serve(toPrint, [this](Batch& batch) { print(batch); }); })) {
                break;
            }
        }
    }

    bool any() const { return !crew.threads.empty(); }

    // A failure is kept in the batch by Crew::serve.
    void print(Batch& batch)
    {
        Printer out(batch.lines);
        printRows(out, batch.values);
    }

    // Hands `values` over for printing and gives back an empty vector to fill.
    std::vector<double> hand(std::vector<double>&& values)
    {
        std::shared_ptr<Batch> batch;
        {
            std::lock_guard lock(crew.mutex);
            if (!spare.empty()) {
                batch = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!batch) {
            batch = std::make_shared<Batch>();
        }
        std::vector<double> empty = std::move(batch->values);
        empty.clear();
        batch->values = std::move(values);
        batch->lines.clear();
        batch->done = false;
        batch->failure = nullptr;
        {
            std::lock_guard lock(crew.mutex);
            inOrder.push_back(batch);
            toPrint.push_back(std::move(batch));
        }
        crew.jobs.notify_one();
        return empty;
    }

    // The oldest batch handed over, once printed; null when none waits, or
    // when it is still being printed and `wait` is false.
    std::shared_ptr<Batch> takePrinted(bool wait)
    {
        std::unique_lock lock(crew.mutex);
        if (wait) {
            crew.changed.wait(lock, [&] { return inOrder.empty() || inOrder.front()->done; });
        }
        if (inOrder.empty() || !inOrder.front()->done) {
            return nullptr;
        }
        std::shared_ptr<Batch> batch = std::move(inOrder.front());
        inOrder.pop_front();
        return batch;
    }

    void recycle(std::shared_ptr<Batch> batch)
    {
        std::lock_guard lock(crew.mutex);
        spare.push_back(std::move(batch));
    }

    std::size_t waiting()
    {
        std::lock_guard lock(crew.mutex);
        return inOrder.size();
    }
};

RowEcho::RowEcho(std::vector<Printer*> outputs, std::size_t width, PrintRows printRows, unsigned workers)
    : outputs_(std::move(outputs)), width_(std::max<std::size_t>(width, 1)), printRows_(std::move(printRows))
{
    // Whole rows, so that every batch starts a line.
    batchValues_ = std::max<std::size_t>(1, kBatchValues / width_) * width_;
    values_.reserve(batchValues_);
    if (workers > 0) {
        workers_ = std::make_unique<Workers>(printRows_, workers);
        if (!workers_->any()) {
            workers_.reset();  // no thread to be had: printed in place
        }
    }
}

RowEcho::~RowEcho() = default;

void RowEcho::write(const PrintedLines& lines)
{
    for (Printer* out : outputs_) {
        *out << lines;
    }
}

void RowEcho::submit()
{
    if (!workers_) {
        PrintedLines lines;
        Printer out(lines);
        printRows_(out, values_);
        write(lines);
        values_.clear();
        return;
    }
    // Written as soon as printed, and waited for when too many are ahead.
    for (bool full = workers_->waiting() >= workers_->aheadLimit;; full = false) {
        std::shared_ptr<Batch> batch = workers_->takePrinted(full);
        if (!batch) {
            break;
        }
        if (batch->failure) {
            std::rethrow_exception(batch->failure);
        }
        write(batch->lines);
        workers_->recycle(std::move(batch));
    }
    values_ = workers_->hand(std::move(values_));
    values_.reserve(batchValues_);
}

void RowEcho::finish()
{
    if (workers_) {
        while (std::shared_ptr<Batch> batch = workers_->takePrinted(true)) {
            if (batch->failure) {
                std::rethrow_exception(batch->failure);
            }
            write(batch->lines);
            workers_->recycle(std::move(batch));
        }
    }
    if (!values_.empty()) {
        // The rest is printed straight onto the outputs: a row in progress
        // must leave its line unended, as printed where it was read.
        for (Printer* out : outputs_) {
            printRows_(*out, values_);
        }
        values_.clear();
    }
}

}  // namespace shell
