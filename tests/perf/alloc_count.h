// Counting of heap allocations in this test program: the global operator new and delete are
// replaced, and so are malloc, calloc and realloc where no sanitizer owns them, so that
// allocations made by C libraries (SDL, libc) are counted too.
#pragma once

#include <cstddef>

namespace alloc_count {

// Whether allocations made by malloc, calloc and realloc are counted, not only those of new.
bool counts_malloc();

// Starts counting from zero.
void start();
// Stops counting; returns the number of allocations since start().
long stop();
// Size in bytes of the i-th allocation counted (i < 8), or 0.
std::size_t size_of(int i);

}  // namespace alloc_count
