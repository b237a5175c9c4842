#pragma once

// Which way the vector helpers of the SSSE3, SSE4.1 and Atom classes (SseVectorHelpers.h) take
// for a block: the kernels decide by these functions, and the tests check them at every
// switch. `cacheBytes` is what the descriptor query answered (LargeCacheDescriptors.h), 0 for
// unknown. Each instruction set keeps its own copy (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace SseVectorHelperPaths
{

// Zero blocks above 512 KB ask the cache size; so do SSSE3 copies from 1 MB and Atom copies
// above 128 KB.
constexpr int64_t largestZeroFillNotAsking = 0x80000;
constexpr int64_t smallestCopyAsking_SSSE3 = 0x100000;
constexpr int64_t largestCopyNotAsking_Atom = 0x20000;

// Scaling goes float by float below 11 floats, and prefetches when its blocks of 8 floats
// cover more than 0x40000 floats.
constexpr int64_t smallestBlockScale = 11;
constexpr int64_t largestScaleNotPrefetching = 0x40000;

// Bytes up to the next 16-byte boundary.
constexpr int64_t headBytes (uintptr_t address) { return int64_t ((16u - address % 16u) % 16u); }

// The zero kernel streams a block (after the head up to a 16-byte boundary) above 512 KB that
// is at least as large as the cache.
constexpr bool zeroFillStreams (uintptr_t destination, int64_t bytes, int64_t cacheBytes)
{
    if (bytes < 16)
        return false;
    const int64_t rest = bytes - headBytes (destination);
    return rest > largestZeroFillNotAsking && cacheBytes > 0 && rest >= cacheBytes;
}

// The SSSE3 copy streams from 1 MB when the block is at least half the cache. It asks only with
// a destination on a 16-byte boundary: an unaligned one is first moved to one, and when the
// source then is on a boundary too the aligned copy runs whatever the size.
constexpr bool copyStreams_SSSE3 (uintptr_t source, uintptr_t destination, int64_t bytes, int64_t cacheBytes)
{
    if (bytes < 64)
        return false;
    const int64_t head = headBytes (destination);
    const int64_t rest = bytes - head;
    if (head != 0 && (rest < 64 || (source + uintptr_t (head)) % 16u == 0))
        return false;
    return rest >= smallestCopyAsking_SSSE3 && cacheBytes > 0 && rest >= cacheBytes / 2;
}

// The Atom copy streams above 128 KB when the block is more than half the cache.
constexpr bool copyStreams_Atom (uintptr_t destination, int64_t bytes, int64_t cacheBytes)
{
    if (bytes < 16)
        return false;
    const int64_t rest = bytes - headBytes (destination);
    return rest > largestCopyNotAsking_Atom && cacheBytes > 0 && rest > cacheBytes / 2;
}

// The SSSE3 copy of two 16-byte aligned blocks runs forward only when the source lies a little
// (up to 160 bytes) further into its 4 KB page than the destination, or much less far, so that
// its loads do not meet the stores just made at the same page offset.
constexpr bool alignedCopyRunsForward (uintptr_t source, uintptr_t destination)
{
    const int64_t delta = int64_t (source % 4096u) - int64_t (destination % 4096u);
    return (delta > 0 && delta <= 160) || delta < -3936;
}

enum class ScaleForm
{
    FloatByFloat,
    Blocks,           // single floats up to a 16-byte boundary (on a 4-byte one), then blocks of 8
    PrefetchingBlocks // the same, each block prefetching the line 64 bytes ahead
};

constexpr ScaleForm scaleForm (uintptr_t address, int64_t n)
{
    if (n < smallestBlockScale)
        return ScaleForm::FloatByFloat;
    const int64_t head = address % 4u != 0 ? 0 : headBytes (address) / 4;
    const int64_t blockFloats = (n - head) & ~int64_t (7);
    return blockFloats > largestScaleNotPrefetching ? ScaleForm::PrefetchingBlocks : ScaleForm::Blocks;
}

} // namespace SseVectorHelperPaths
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
