#pragma once

// The 64-byte aligned allocator behind allocAlignedBytes / allocAlignedFloats /
// freeAligned. It allocates through replaceable hooks, so tests can make it fail.

#include <cstddef>

namespace Quellmark::Fft
{

struct MemoryHooks
{
    void* (*allocate) (size_t bytes);
    void (*release) (void* p);
};

// Installs hooks (the C library's malloc and free by default); returns the previous ones.
// Not thread-safe: for tests, while no transform runs.
MemoryHooks setMemoryHooks (MemoryHooks hooks);

// A 64-byte aligned block of `bytes` bytes, or null for 0 bytes or on failure.
void* mallocAligned64 (size_t bytes);
void freeAligned64 (void* p);

} // namespace Quellmark::Fft
