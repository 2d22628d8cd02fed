// Blocks of memory that the kernel may back with one huge page each, for the pages that every
// frame goes through whole after its sleep. Relies on nothing.
#pragma once

#include <cstddef>

// The size and alignment of such a block: a huge page of the processor where the program asks
// the kernel for them (2 MB on Linux for x86-64 and most others), 64 bytes elsewhere. In 4 KB
// pages each of a page's 55 costs a walk of the address tables when the frame after a sleep
// first touches it (in a virtual machine, of two sets of them); in a huge page one walk does.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
inline constexpr std::size_t HUGE_BLOCK = std::size_t{2} << 20;
#else
inline constexpr std::size_t HUGE_BLOCK = 64;
#endif

// Asks the kernel to back block (HUGE_BLOCK aligned, size bytes) with huge pages. It must come
// before the block is first written, as a huge page is given when memory is first touched;
// where the kernel has none to give, or none at all, the block stays in small pages.
void advise_huge_block(void* block, std::size_t size);
