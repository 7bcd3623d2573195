// The echo of a long input in a report: one or more lines per row of
// numbers, formatted on worker threads and written in order.
//
// A program that prints every row it reads spends more time formatting the
// numbers than reading them.  The rows are gathered into batches as they
// are read; a worker prints a batch through the program's own print
// function onto PrintedLines (printer.h), and the caller writes the batches
// in their order, so the report holds the same bytes as if every row had
// been printed where it was read.
//
//   shell::RowEcho echo({&file}, n, printRows, workers);
//   for (...) { echo.add(x); ... }     // values in file order
//   echo.finish();                     // also when the run stops early
#pragma once

#include "printer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace shell {

class RowEcho {
public:
    // Prints `values`, rows of `width` values, from column 1.  The last row
    // may be incomplete: the start of a row printed as far as it was read
    // when the run stopped.  Called on worker threads, one batch each: it
    // must touch nothing but the printer, the values and data that stay
    // unchanged until finish() returns.
    using PrintRows = std::function<void(Printer& out, std::span<const double> values)>;

    // The lines go to every printer of `outputs` in turn (a window and a
    // report file), which must stand at the start of a line.  No workers:
    // the rows are printed by the caller, a batch at a time.
    RowEcho(std::vector<Printer*> outputs, std::size_t width, PrintRows printRows, unsigned workers);
    RowEcho(const RowEcho&) = delete;
    RowEcho& operator=(const RowEcho&) = delete;
    // Stops the workers; writes nothing that finish() did not write.
    ~RowEcho();

    void add(double value)
    {
        values_.push_back(value);
        if (values_.size() == batchValues_) {
            submit();
        }
    }

    // Writes every batch in order, then the values added since the last one
    // (rows and the start of a row) as the print function puts them.
    void finish();

private:
    struct Batch;
    struct Workers;
    void submit();
    void write(const PrintedLines& lines);

    std::vector<Printer*> outputs_;
    std::size_t width_;
    PrintRows printRows_;
    std::size_t batchValues_;
    std::vector<double> values_;  // the batch being filled
    std::unique_ptr<Workers> workers_;  // null: printed by the caller
};

}  // namespace shell
