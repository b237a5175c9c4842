#pragma once

// Which way the vector helpers of the AVX and AVX2 classes (AvxVectorHelpers.h) take for a
// block: the kernels decide by these functions, and the tests check them at every switch.
// Each instruction set keeps its own copy (InstructionSetNamespace.h).

#include "fft/FftTypes.h"
#include "fft/InstructionSetNamespace.h"

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxVectorHelperPaths
{

// Zero blocks up to 2 MB always go through the cache.
constexpr int64_t largestCachedZeroFill = 0x200000;
// Copies from 32 KB on use the processor's string moves.
constexpr int64_t smallestStringMoveCopy = 0x8000;

constexpr bool zeroFillTakesLargeKernel (int64_t bytes) { return bytes > largestCachedZeroFill; }

// The large zero kernel streams past the cache only when the block is larger than the largest
// cache, and only when that size is known.
constexpr bool zeroFillStreams (int64_t bytes, FftStatus cacheStatus, int32_t cacheBytes)
{
    return zeroFillTakesLargeKernel (bytes) && cacheStatus == FftStatusOk && cacheBytes > 0 && bytes > cacheBytes;
}

constexpr bool copyTakesStringMoves (int64_t bytes) { return bytes >= smallestStringMoveCopy; }

// The element of the string moves: bytes when the addresses differ in their lowest bit,
// 16-bit words when they differ in the second-lowest, else 32-bit words.
constexpr int stringMoveWidth (uintptr_t src, uintptr_t dst)
{
    if (((src ^ dst) & 1u) != 0)
        return 1;
    return ((src ^ dst) & 2u) != 0 ? 2 : 4;
}

// The AVX2 small copy: pieces by the bits of the length below 128 bytes, 64-byte blocks from
// the front up to 224, and from 225 on 64-byte blocks from a 32-byte aligned destination.
enum class SmallCopyForm
{
    Pieces,
    Blocks,
    AlignedBlocks
};

constexpr SmallCopyForm smallCopyForm_AVX2 (int64_t bytes)
{
    if (bytes < 128)
        return SmallCopyForm::Pieces;
    return bytes <= 224 ? SmallCopyForm::Blocks : SmallCopyForm::AlignedBlocks;
}

// How a scaling pass walks n floats at an address.
enum class ScaleForm
{
    FloatByFloat,
    BlocksFromTheFront, // 16-float blocks without aligning (AVX2, 16 <= n <= 32)
    AlignedBlocks       // single floats up to a 32-byte boundary, then 16-float blocks
};

// Floats before the first 32-byte boundary; only for addresses on a 4-byte boundary.
constexpr int64_t headFloats (uintptr_t address) { return (address % 32u) == 0 ? 0 : int64_t (32u - address % 32u) / 4; }

constexpr ScaleForm alignedScaleForm (uintptr_t address, int64_t n)
{
    if (address % 4u != 0 || n < headFloats (address) + 16)
        return ScaleForm::FloatByFloat;
    return ScaleForm::AlignedBlocks;
}

constexpr ScaleForm scaleForm_AVX (uintptr_t address, int64_t n)
{
    return n < 16 ? ScaleForm::FloatByFloat : alignedScaleForm (address, n);
}

constexpr ScaleForm scaleForm_AVX2 (uintptr_t address, int64_t n)
{
    if (n < 16)
        return ScaleForm::FloatByFloat;
    return n <= 32 ? ScaleForm::BlocksFromTheFront : alignedScaleForm (address, n);
}

} // namespace AvxVectorHelperPaths
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
