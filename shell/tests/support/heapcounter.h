// Counts every heap allocation of a test program, so that a test can show
// that a computation holds only the arrays its method needs and never the
// whole input file.  The global operator new and delete are replaced here:
// include this header in exactly one source file of a test program.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace suitetest {

namespace heapcounter {

inline std::atomic<std::size_t> now{0};
inline std::atomic<std::size_t> peak{0};
// Each block starts with its size, so that a release knows what it gives
// back; 16 bytes keep the blocks aligned for any type.
constexpr std::size_t kHeader = 16;

inline void* allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    const std::size_t total = now += size;
    std::size_t highest = peak.load();
    while (total > highest && !peak.compare_exchange_weak(highest, total)) {
    }
    return static_cast<char*>(block) + kHeader;
}

inline void release(void* p) noexcept
{
    if (p == nullptr) {
        return;
    }
    char* block = static_cast<char*>(p) - kHeader;
    now -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace heapcounter

// How far the heap grows above its level at the start while `run` runs, in
// bytes.
template <typename Run>
std::size_t peakHeapGrowth(Run&& run)
{
    const std::size_t before = heapcounter::now.load();
    heapcounter::peak = before;
    run();
    return heapcounter::peak.load() - before;
}

}  // namespace suitetest

// Replacement functions may not be inline: hence one source file per program.
void* operator new(std::size_t size) { return suitetest::heapcounter::allocate(size); }
void* operator new[](std::size_t size) { return suitetest::heapcounter::allocate(size); }
void operator delete(void* p) noexcept { suitetest::heapcounter::release(p); }
void operator delete[](void* p) noexcept { suitetest::heapcounter::release(p); }
void operator delete(void* p, std::size_t) noexcept { suitetest::heapcounter::release(p); }
void operator delete[](void* p, std::size_t) noexcept { suitetest::heapcounter::release(p); }
