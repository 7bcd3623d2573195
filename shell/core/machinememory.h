// How much memory the machine can give this program, so that a computation
// whose arrays could never fit is refused before it starts allocating them
// (instead of being stopped half-way, or by the system, with nothing said).
#pragma once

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

}  // namespace shell
