#pragma once

// 256-bit arithmetic shared by the kernels of the AVX and AVX2 classes. Every template takes
// `fused`: false rounds every product on its own (the AVX members), true fuses a product
// with the addition it meets (the AVX2 members, built with FMA). Only the AVX2 files may
// instantiate the fused forms. Each instruction set keeps its own copy of these helpers
// (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"

#include <immintrin.h>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxMath
{

#if defined(__FMA__)
constexpr bool canFuse = true;
#else
constexpr bool canFuse = false;
#endif

// a·b + c and a·b - c: one rounding when fused, else the product rounded first.
template <bool fused>
inline __m256 mulAdd (__m256 a, __m256 b, __m256 c)
{
    static_assert (! fused || canFuse, "fused forms need FMA");
#if defined(__FMA__)
    if constexpr (fused)
        return _mm256_fmadd_ps (a, b, c);
#endif
    return _mm256_add_ps (_mm256_mul_ps (a, b), c);
}

template <bool fused>
inline __m256 mulSub (__m256 a, __m256 b, __m256 c)
{
    static_assert (! fused || canFuse, "fused forms need FMA");
#if defined(__FMA__)
    if constexpr (fused)
        return _mm256_fmsub_ps (a, b, c);
#endif
    return _mm256_sub_ps (_mm256_mul_ps (a, b), c);
}

// The sign of every imaginary part of four interleaved complex values.
inline __m256 imaginarySigns() { return _mm256_castsi256_ps (_mm256_set1_epi64x (int64_t (0x8000000000000000ull))); }

// Interleaved (re, im) pairs: exchange the parts, or flip the imaginary sign; both exact.
inline __m256 swapParts (__m256 z) { return _mm256_permute_ps (z, 0xB1); }
inline __m256 conjugate (__m256 z) { return _mm256_xor_ps (z, imaginarySigns()); }
// -i z = (im, -re).
inline __m256 timesMinusI (__m256 z) { return conjugate (swapParts (z)); }
// i z = (-im, re).
inline __m256 timesI (__m256 z) { return _mm256_xor_ps (swapParts (z), _mm256_castsi256_ps (_mm256_set1_epi64x (0x80000000ll))); }

// The real parts, or the imaginary parts, of interleaved pairs, each in both slots of its pair.
inline __m256 realParts (__m256 z) { return _mm256_moveldup_ps (z); }
inline __m256 imaginaryParts (__m256 z) { return _mm256_movehdup_ps (z); }

} // namespace AvxMath
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
