#include "fft/kernels/VectorPrimitives.h"

#include <cstring>
#include <emmintrin.h>

namespace Quellmark::Fft
{

FftStatus multiplyByConstantInPlace_SSE2 (float scale, float* data, int32_t n)
{
    if (data == nullptr)
        return FftStatusNullPointer;
    if (n <= 0)
        return FftStatusBadLength;
    if (scale == 1.0f)
        return FftStatusOk;
    if (scale == 0.0f)
        return zeroFloats_SSE2 (data, n);
    multiplyByConstantKernel_SSE2 (scale, data, n); // a NaN scale lands here too
    return FftStatusOk;
}

void multiplyByConstantKernel_SSE2 (float scale, float* data, int32_t n)
{
    int32_t i = 0;
    if (n >= 11)
    {
        // Large blocks stream past the cache instead of evicting it.
        constexpr int32_t prefetchAbove = 0x20000;
        const bool prefetch = ((n - i) & ~7) > prefetchAbove;
        const __m128 factor = _mm_set1_ps (scale);
        for (; i + 8 <= n; i += 8)
        {
            if (prefetch)
                _mm_prefetch (reinterpret_cast<const char*> (data + i) + 64, _MM_HINT_NTA);
            _mm_storeu_ps (data + i, _mm_mul_ps (_mm_loadu_ps (data + i), factor));
            _mm_storeu_ps (data + i + 4, _mm_mul_ps (_mm_loadu_ps (data + i + 4), factor));
        }
    }
    // Byte copies keep a float* that is not 4-byte aligned well defined.
    for (; i < n; ++i)
    {
        float value;
        std::memcpy (&value, data + i, sizeof value);
        value *= scale;
        std::memcpy (data + i, &value, sizeof value);
    }
}

FftStatus zeroFloats_SSE2 (float* data, int32_t n)
{
    if (data == nullptr)
        return FftStatusNullPointer;
    if (n <= 0)
        return FftStatusBadLength;
    zeroFillKernel_SSE2 (data, size_t (n) * sizeof (float));
    return FftStatusOk;
}

FftStatus zeroFill_SSE2 (void* p, int32_t bytes)
{
    if (p == nullptr)
        return FftStatusNullPointer;
    if (bytes <= 0)
        return FftStatusBadLength;
    zeroFillKernel_SSE2 (p, size_t (bytes));
    return FftStatusOk;
}

// The C library already switches to non-temporal stores for blocks larger than the
// cache, which is all the streaming path of a hand-written kernel would add.
void* zeroFillKernel_SSE2 (void* p, size_t bytes) { return std::memset (p, 0, bytes); }

FftStatus copyByteBlock_SSE2 (const void* src, void* dst, int32_t bytes)
{
    if (src == nullptr || dst == nullptr)
        return FftStatusNullPointer;
    if (bytes <= 0)
        return FftStatusBadLength;
    copyByteBlockKernel_SSE2 (src, dst, size_t (bytes));
    return FftStatusOk;
}

void* copyByteBlockKernel_SSE2 (const void* src, void* dst, size_t bytes) { return std::memcpy (dst, src, bytes); }

} // namespace Quellmark::Fft
