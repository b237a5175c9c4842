#pragma once

// The steps that the AVX and AVX2 vector helpers (AvxVectorHelpers.h) share; each class's
// file puts in its own kernels. Each instruction set keeps its own copy.

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/vector/AvxVectorHelperPaths.h"
#include "fft/avx/vector/AvxVectorHelpers.h"
#include "fft/classes/ProcessorDetection.h"

#include <immintrin.h>

#include <cstring>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxVectorHelpers
{

inline uintptr_t addressOf (const void* p) { return reinterpret_cast<uintptr_t> (p); }

// Bytes up to the next 2^k boundary (0 on one).
inline int64_t distanceToBoundary (const void* p, uintptr_t boundary)
{
    return int64_t ((boundary - addressOf (p) % boundary) % boundary);
}

inline void zeroPiece (uint8_t* p, int64_t bytes)
{
    const uint64_t zero = 0;
    std::memcpy (p, &zero, size_t (bytes)); // bytes <= 8
}

// Pieces of 8, 4, 2 and 1 bytes from the front as the low bits of `bytes` say.
inline void zeroSmallPieces (uint8_t* p, int64_t bytes)
{
    for (int64_t piece = 8; piece >= 1; piece /= 2)
        if ((bytes & piece) != 0)
        {
            zeroPiece (p, piece);
            p += piece;
        }
}

// 64 zero bytes streamed past the cache at a 64-byte boundary.
inline void streamZero64 (uint8_t* p)
{
    const __m256 zero = _mm256_setzero_ps();
    _mm256_stream_ps (reinterpret_cast<float*> (p), zero);
    _mm256_stream_ps (reinterpret_cast<float*> (p + 32), zero);
}

// From a 64-byte boundary: streamed 64-byte blocks, then a streamed 32- and 16-byte piece and
// ordinary stores for the last bytes, as the bits of the rest say; a store fence closes it.
inline void streamZeroFromBoundary (uint8_t* p, int64_t bytes)
{
    uint8_t* const blocksEnd = p + (bytes & ~int64_t (63));
    for (; p < blocksEnd; p += 64)
        streamZero64 (p);
    if ((bytes & 32) != 0)
    {
        _mm256_stream_ps (reinterpret_cast<float*> (p), _mm256_setzero_ps());
        p += 32;
    }
    if ((bytes & 16) != 0)
    {
        _mm_stream_ps (reinterpret_cast<float*> (p), _mm_setzero_ps());
        p += 16;
    }
    zeroSmallPieces (p, bytes & 15);
    _mm_sfence();
}

// The streaming zero fill (n >= 64): an unaligned 64-byte head up to the first 64-byte
// boundary, written by `zeroHead`, then streamed stores from there.
template <typename ZeroHead>
inline void streamZero (void* destination, int64_t bytes, ZeroHead zeroHead)
{
    auto* p = static_cast<uint8_t*> (destination);
    if (const int64_t head = distanceToBoundary (p, 64); head != 0)
    {
        zeroHead (p);
        p += head;
        bytes -= head;
    }
    streamZeroFromBoundary (p, bytes);
}

// Blocks above 2 MB: cached stores unless the block is larger than the largest cache.
template <typename Streaming>
inline void* zeroLargeBlock (void* p, int32_t bytes, Streaming streaming)
{
    int32_t cacheBytes = 0;
    const bool streams = AvxVectorHelperPaths::zeroFillTakesLargeKernel (bytes)
                         && AvxVectorHelperPaths::zeroFillStreams (bytes, getLargestCacheSize (&cacheBytes), cacheBytes);
    if (! streams)
        return zeroFillKernel_AVX (p, bytes);
    streaming (p, bytes);
    return p;
}

template <typename LargeKernel>
inline FftStatus zeroFillWith (void* p, int64_t bytes, LargeKernel largeKernel)
{
    if (p == nullptr)
        return FftStatusNullPointer;
    if (bytes <= 0)
        return FftStatusBadLength;
    if (AvxVectorHelperPaths::zeroFillTakesLargeKernel (bytes))
        largeKernel (p, int32_t (bytes));
    else
        zeroFillKernel_AVX (p, int32_t (bytes));
    return FftStatusOk;
}

// Floats are read and written through byte copies, so addresses off a 4-byte boundary stay
// well defined.
inline void scaleFloatByFloat (float c, uint8_t* p, int64_t count)
{
    for (int64_t i = 0; i < count; ++i, p += 4)
    {
        float value;
        std::memcpy (&value, p, 4);
        value *= c;
        std::memcpy (p, &value, 4);
    }
}

// 16 floats, two 32-byte vectors at a time.
inline void scaleBlocksOf16 (__m256 factor, float* p, int64_t blocks)
{
    for (int64_t b = 0; b < blocks; ++b, p += 16)
    {
        _mm256_storeu_ps (p, _mm256_mul_ps (_mm256_loadu_ps (p), factor));
        _mm256_storeu_ps (p + 8, _mm256_mul_ps (_mm256_loadu_ps (p + 8), factor));
    }
}

template <typename Multiply>
inline FftStatus multiplyByConstantWith (float c, float* data, int32_t n, FftStatus (*zeroFloats) (float*, int32_t),
                                         Multiply multiply)
{
    if (data == nullptr)
        return FftStatusNullPointer;
    if (n <= 0)
        return FftStatusBadLength;
    if (c == 1.0f)
        return FftStatusOk;
    if (c == 0.0f)
        return zeroFloats (data, n);
    multiply (c, data, n); // a NaN constant lands here too
    return FftStatusOk;
}

template <typename SmallKernel>
inline FftStatus copyByteBlockWith (const void* src, void* dst, int32_t bytes, SmallKernel smallKernel)
{
    if (src == nullptr || dst == nullptr)
        return FftStatusNullPointer;
    if (bytes <= 0)
        return FftStatusBadLength;
    if (AvxVectorHelperPaths::copyTakesStringMoves (bytes))
        copyByteBlockLargeKernel_AVX (src, dst, bytes);
    else
        smallKernel (src, dst, bytes);
    return FftStatusOk;
}

// Pieces of 8, 4, 2 and 1 bytes from the front as the low bits of `bytes` say.
inline void copySmallPieces (const uint8_t*& s, uint8_t*& d, int64_t bytes)
{
    for (int64_t piece = 8; piece >= 1; piece /= 2)
        if ((bytes & piece) != 0)
        {
            std::memcpy (d, s, size_t (piece));
            s += piece;
            d += piece;
        }
}

} // namespace AvxVectorHelpers
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
