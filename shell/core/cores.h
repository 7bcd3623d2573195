// How many cores this process may keep busy.
#pragma once

#include <functional>

namespace shell {

// The cores this process may run on (taskset narrows them), not the cores
// of the machine: more busy threads than cores only take turns.  At least 1.
unsigned usableCores();

// Threads that may work beside the caller and the thread that reads the
// input file: the usable cores less those two, at least one; none on a
// single core, where they would only take turns with the caller.
unsigned workerThreads();

// The workers of a run that reads a file and prints every value of it
// again (an echo in its report): half read, half print, the printing half
// taking an odd one, as formatting a number costs more than reading it.
// Both none on a single core.
struct ReadAndPrintWorkers {
    unsigned reading = 0;
    unsigned printing = 0;
};
ReadAndPrintWorkers readAndPrintWorkers();

// Runs part(0) .. part(parts - 1) at the same time, the first on the
// calling thread and each other on a thread of its own, and returns when
// all are done; the parts no thread can be had for (a process limit, little
// address space) run on the calling thread after the first.  The first
// exception a part throws is thrown again.
void runInParallel(unsigned parts, const std::function<void(unsigned)>& part);

}  // namespace shell
