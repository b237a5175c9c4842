#pragma once

// The steps that the vector helpers of the SSSE3 and Atom classes (SseVectorHelpers.h) share:
// the checking entry functions and the scale kernel, which the Atom file compiles on its own.
// Each instruction set keeps its own copy (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"
#include "fft/sse/vector/SseVectorHelperPaths.h"
#include "fft/sse/vector/SseVectorHelpers.h"

#include <xmmintrin.h>

#include <cstring>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace SseVectorHelpers
{
namespace Paths = SseVectorHelperPaths;

inline uintptr_t addressOf (const void* p) { return reinterpret_cast<uintptr_t> (p); }

// Moves of 1 to 16 bytes at any address.
inline void move (uint8_t* d, const uint8_t* s, int64_t bytes) { std::memcpy (d, s, size_t (bytes)); }

inline void zero (uint8_t* d, int64_t bytes)
{
    const uint64_t zeros[2] = {};
    std::memcpy (d, zeros, size_t (bytes));
}

inline FftStatus zeroFillWith (void* p, int64_t bytes, void* (*kernel) (void*, int32_t))
{
    if (p == nullptr)
        return FftStatusNullPointer;
    if (bytes <= 0)
        return FftStatusBadLength;
    kernel (p, int32_t (bytes));
    return FftStatusOk;
}

inline FftStatus zeroFloatsWith (float* p, int32_t n, void* (*kernel) (void*, int32_t))
{
    return zeroFillWith (p, n <= 0 ? 0 : 4 * int64_t (n), kernel);
}

inline FftStatus multiplyByConstantWith (float c, float* data, int32_t n, FftStatus (*zeroFloats) (float*, int32_t),
                                         void (*kernel) (float, float*, int32_t))
{
    if (data == nullptr)
        return FftStatusNullPointer;
    if (n <= 0)
        return FftStatusBadLength;
    if (c == 1.0f)
        return FftStatusOk;
    if (c == 0.0f)
        return zeroFloats (data, n);
    kernel (c, data, n); // a NaN constant lands here too
    return FftStatusOk;
}

inline FftStatus copyByteBlockWith (const void* src, void* dst, int32_t bytes, void* (*kernel) (const void*, void*, int32_t))
{
    if (src == nullptr || dst == nullptr)
        return FftStatusNullPointer;
    if (bytes <= 0)
        return FftStatusBadLength;
    kernel (src, dst, bytes);
    return FftStatusOk;
}

// Floats are read and written through byte copies, so addresses off a 4-byte boundary stay
// well defined.
inline void scaleOneByOne (float c, uint8_t* p, int64_t count)
{
    for (int64_t i = 0; i < count; ++i, p += 4)
    {
        float value;
        std::memcpy (&value, p, 4);
        value *= c;
        std::memcpy (p, &value, 4);
    }
}

template <bool aligned, bool prefetch>
inline void scaleBlocksOf8 (__m128 factor, uint8_t* p, int64_t blocks)
{
    for (int64_t b = 0; b < blocks; ++b, p += 32)
    {
        if constexpr (prefetch)
            _mm_prefetch (reinterpret_cast<const char*> (p + 64), _MM_HINT_NTA);
        auto* f = reinterpret_cast<float*> (p);
        if constexpr (aligned)
        {
            _mm_store_ps (f, _mm_mul_ps (_mm_load_ps (f), factor));
            _mm_store_ps (f + 4, _mm_mul_ps (_mm_load_ps (f + 4), factor));
        }
        else
        {
            _mm_storeu_ps (f, _mm_mul_ps (_mm_loadu_ps (f), factor));
            _mm_storeu_ps (f + 4, _mm_mul_ps (_mm_loadu_ps (f + 4), factor));
        }
    }
}

// Below 11 floats one by one; else, on a 4-byte boundary, single floats up to a 16-byte one and
// aligned blocks of 8 from there, off it unaligned blocks of 8; the last n mod 8 one by one.
inline void multiply (float c, float* data, int32_t n)
{
    auto* p = reinterpret_cast<uint8_t*> (data);
    const auto form = Paths::scaleForm (addressOf (p), n);
    if (form == Paths::ScaleForm::FloatByFloat)
        return scaleOneByOne (c, p, n);

    const bool onFloatBoundary = addressOf (p) % 4u == 0;
    const int64_t head = onFloatBoundary ? Paths::headBytes (addressOf (p)) / 4 : 0;
    scaleOneByOne (c, p, head);
    p += 4 * head;
    const int64_t blocks = (n - head) / 8;
    const __m128 factor = _mm_set1_ps (c);
    const bool prefetch = form == Paths::ScaleForm::PrefetchingBlocks;
    if (onFloatBoundary)
        prefetch ? scaleBlocksOf8<true, true> (factor, p, blocks) : scaleBlocksOf8<true, false> (factor, p, blocks);
    else
        prefetch ? scaleBlocksOf8<false, true> (factor, p, blocks) : scaleBlocksOf8<false, false> (factor, p, blocks);
    scaleOneByOne (c, p + 32 * blocks, (n - head) % 8);
}

} // namespace SseVectorHelpers
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
