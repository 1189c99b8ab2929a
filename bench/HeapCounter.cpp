// HeapCounter: replaces the global operator new/delete of the benchmark binary to measure heap use.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "bench/BenchSupport.h"

namespace {
// The benchmarks run on one thread; plain counters keep the hook cheap. Blocks freed while
// tracking that were allocated before it count as shrinkage, which is what they are.
bool tracking = false;
std::int64_t grownBytes = 0;
std::int64_t peakBytes = 0;
std::uint64_t allocationCount = 0;

void* track(void* p) {
    if (!p || !tracking) return p;
    grownBytes += static_cast<std::int64_t>(malloc_usable_size(p));
    if (grownBytes > peakBytes) peakBytes = grownBytes;
    ++allocationCount;
    return p;
}

void untrack(void* p) {
    if (p && tracking) grownBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}

void* allocate(std::size_t n) {
    void* p = track(std::malloc(n ? n : 1));
    if (!p) throw std::bad_alloc();
    return p;
}

void* allocateAligned(std::size_t n, std::align_val_t a) {
    std::size_t align = static_cast<std::size_t>(a);
    std::size_t size = (n + align - 1) / align * align;
    void* p = track(std::aligned_alloc(align, size ? size : align));
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return track(std::malloc(n ? n : 1)); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return track(std::malloc(n ? n : 1)); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { untrack(p); }
void operator delete[](void* p) noexcept { untrack(p); }
void operator delete(void* p, std::size_t) noexcept { untrack(p); }
void operator delete[](void* p, std::size_t) noexcept { untrack(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { untrack(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { untrack(p); }
void operator delete(void* p, std::align_val_t) noexcept { untrack(p); }
void operator delete[](void* p, std::align_val_t) noexcept { untrack(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { untrack(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { untrack(p); }

namespace ovalune::bench {

void startHeapTracking() {
    grownBytes = peakBytes = 0;
    allocationCount = 0;
    tracking = true;
}

HeapStats stopHeapTracking() {
    tracking = false;
    return HeapStats{grownBytes, peakBytes, allocationCount};
}

std::size_t residentPeakBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;  // "VmHWM:  1234 kB"
    return 0;
}

bool resetResidentPeak() {
    malloc_trim(0);  // else freed pages stay resident and hide the growth
    // Writing 5 to clear_refs resets the peak resident set to the current one (Linux 4.0+).
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

}  // namespace ovalune::bench
