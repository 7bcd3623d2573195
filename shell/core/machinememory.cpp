#include "machinememory.h"

#include "cores.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace shell {

namespace {

// "MemTotal:       24682080 kB" from the system's memory table.
std::optional<std::uint64_t> memTotal()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemTotal:") {
            return kilobytes * 1024;
        }
    }
    return std::nullopt;
}

// The limit of the program's container (cgroup v2 "memory.max", v1
// "memory.limit_in_bytes"); "max" or a missing file means none.
std::optional<std::uint64_t> containerLimit()
{
    for (const char* path : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        std::ifstream file(path);
        std::uint64_t bytes = 0;
        if (file >> bytes) {
            return bytes;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> machineMemoryBytes()
{
    std::optional<std::uint64_t> total = memTotal();
    std::optional<std::uint64_t> limit = containerLimit();
    if (total && limit) {
        return std::min(*total, *limit);
    }
    return total ? total : limit;
}

std::string memoryText(double bytes)
{
    const char* units[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 6) {
        bytes /= 1024.0;
        ++unit;
    }
    char text[64];
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%.0f bytes", bytes);
    } else {
        std::snprintf(text, sizeof text, "%.1f %s", bytes, units[unit]);
    }
    return text;
}

void prepareLargeArray(void* data, std::size_t bytes)
{
    // Only whole huge pages inside the array can be advised.
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    // One byte a small page, by every core on its own stretch.
    constexpr std::size_t kPage = 4096;
    const unsigned parts = static_cast<unsigned>(std::min<std::size_t>(usableCores(), bytes / kHugePage + 1));
    char* const bytesOf = static_cast<char*>(data);
    runInParallel(parts, [&](unsigned k) {
        const std::size_t begin = bytes / parts * k;
        const std::size_t end = k + 1 == parts ? bytes : bytes / parts * (k + 1);
        for (std::size_t at = begin; at < end; at += kPage) {
            bytesOf[at] = 0;
        }
    });
}

}  // namespace shell
