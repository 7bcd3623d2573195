// How much memory the machine can give this program, so that a computation
// whose arrays could never fit is refused before it starts allocating them
// (instead of being stopped half-way, or by the system, with nothing said).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace shell {

// The physical memory of the machine in bytes, or the memory limit of the
// container the program runs in when that is lower.  nullopt when the system
// does not tell (then no computation is refused for its size).
std::optional<std::uint64_t> machineMemoryBytes();

// "1.5 GB", "512 MB", "12 KB", "100 bytes": a byte count for messages, in
// units of 1024.
std::string memoryText(double bytes);

// Gives a large array, not yet written, its memory at once: huge pages
// where the system allows, and every page touched from all cores.  Filled
// from start to end by one thread, tens of megabytes would otherwise stop
// that thread at a page fault every 4 KiB while the system clears the page.
// The contents are left unspecified, as they were.
void prepareLargeArray(void* data, std::size_t bytes);

}  // namespace shell
