/*
 * Hands out 64-byte aligned blocks carved from a larger block got through swappable allocate and
 * release hooks. The raw block's address is stored just before each result, and freeAligned64
 * reads it back, so the release hook in place at free time receives what allocate returned.
 */
#include "fft/AlignedMemory.h"

#include "fft/Align.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Quellmark::Fft
{
namespace
{
    MemoryHooks memoryHooks { std::malloc, std::free };

    // The raw block's address is kept in the pointer-sized word just before the result.
    constexpr size_t headroom = 64 + sizeof (void*);
} // namespace

MemoryHooks setMemoryHooks (MemoryHooks hooks)
{
    const MemoryHooks previous = memoryHooks;
    memoryHooks = hooks;
    return previous;
}

void* mallocAligned64 (size_t bytes)
{
    // Zero requests give null, and the bound keeps bytes + headroom from wrapping past the size_t
    // maximum.
    if (bytes == 0 || bytes > std::numeric_limits<size_t>::max() - headroom)
        return nullptr;
    auto* raw = static_cast<uint8_t*> (memoryHooks.allocate (bytes + headroom));
    if (raw == nullptr)
        return nullptr;
    // Skipping one pointer first leaves room for the stored address; rounding up moves at most 63
    // bytes, so result + bytes stays within the allocation.
    uint8_t* result = alignUp64 (raw + sizeof (void*));
    std::memcpy (result - sizeof (void*), &raw, sizeof (void*));
    return result;
}

void freeAligned64 (void* p)
{
    if (p == nullptr)
        return;
    void* raw = nullptr;
    std::memcpy (&raw, static_cast<uint8_t*> (p) - sizeof (void*), sizeof (void*));
    memoryHooks.release (raw);
}

} // namespace Quellmark::Fft
