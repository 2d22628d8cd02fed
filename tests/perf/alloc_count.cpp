// Replaced allocation functions that count while a window of interest is open.
#include "tests/perf/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer brings its own malloc, so this macro keeps the replacements below out of such
// builds. GCC announces itself by a macro; the other branch asks __has_feature, in a nested #if
// because the call does not parse where it is undefined.
#define PATRULATER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define PATRULATER_SANITIZED 1
#endif
#endif

// glibc's own allocator under its internal names: the replaced malloc forwards to them.
#if !defined(PATRULATER_SANITIZED) && defined(__GLIBC__)
#define PATRULATER_COUNT_MALLOC 1
extern "C" {
// The replaced malloc cannot call std::malloc, which would be itself.
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t n);
void __libc_free(void* p);
}
#endif

namespace {

constexpr int KEPT_SIZES = 8;

// Set up before any code runs, as malloc may be called before main.
std::atomic<bool> counting{false};
std::atomic<long> count{0};
std::atomic<std::size_t> sizes[KEPT_SIZES];

// Runs inside malloc, so it must not allocate. fetch_add gives each allocation its own index, so
// threads never share a slot; from the ninth on, only the count grows.
void note(std::size_t n) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const long i = count.fetch_add(1, std::memory_order_relaxed);
    if (i < KEPT_SIZES) sizes[i].store(n, std::memory_order_relaxed);
}

void* allocate(std::size_t n) {
#if !defined(PATRULATER_COUNT_MALLOC)
    // Only where malloc is not replaced; otherwise one new would be counted twice.
    note(n);
#endif
    // malloc counts it when it is replaced.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocate_aligned(std::size_t n, std::align_val_t al) {
    note(n);  // aligned_alloc is not replaced, so it is counted here
    const std::size_t a = static_cast<std::size_t>(al);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    const std::size_t rounded = (n + a - 1) / a * a;
    void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

#if defined(PATRULATER_COUNT_MALLOC)
extern "C" {
void* malloc(std::size_t n) {
    note(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    note(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    // Each call counts as one allocation with its full new size, not the growth.
    note(n);
    return __libc_realloc(p, n);
}
// Replaced along with the others so that blocks return to the allocator they came from; frees are
// not counted.
void free(void* p) { __libc_free(p); }
}
#endif

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        // Goes through the throwing path, so it is counted the same way, and failure becomes a
        // null pointer.
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
// free accepts blocks from both malloc and aligned_alloc, so every form of delete can ignore size
// and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace alloc_count {

bool counts_malloc() {
#if defined(PATRULATER_COUNT_MALLOC)
    return true;
#else
    return false;
#endif
}

void start() {
    // Cleared before counting opens, or an early allocation could be wiped out.
    for (auto& s : sizes) s.store(0, std::memory_order_relaxed);
    count.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_seq_cst);
}

long stop() {
    // Closed before the count is read, so what the caller allocates next, such as a failure
    // message, stays out.
    counting.store(false, std::memory_order_seq_cst);
    return count.load(std::memory_order_relaxed);
}

std::size_t size_of(int i) {
    // An index past the last allocation counted also gives 0, since start cleared the slots.
    return i >= 0 && i < KEPT_SIZES ? sizes[i].load(std::memory_order_relaxed) : 0;
}

}  // namespace alloc_count
