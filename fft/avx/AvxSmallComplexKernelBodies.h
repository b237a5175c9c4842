#pragma once

// The complex kernels of 16, 32 and 64 points of the AVX and AVX2 classes: the half-length
// transforms of real orders 5 to 7, natural order in and out, interleaved (re, im) floats.
// One 256-bit vector holds four consecutive complex values. A decimation in frequency: the
// first stage's butterflies (4 or 8 points) run across vectors, one per lane; the twiddles
// rotate each lane; a 4 x 4 complex transposition turns lanes into vectors; the second stage
// runs across vectors again and leaves the results in natural order.
//
// The inverse turns by +i where the forward turns by -i and multiplies by the conjugate
// twiddles. The scaled 16-point kernels scale every output; the scaled 32- and 64-point
// kernels scale every input (the AVX2 members fuse that into the first additions). `fused`
// gives the AVX2 forms. The whole source is read before the first store (src == dst is
// allowed); any 4-byte alignment will do. Each instruction set keeps its own copy.

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/AvxArithmetic.h"
#include "fft/kernels/SmallKernels.h"

#include <immintrin.h>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxSmallComplexKernels
{

inline constexpr float quarterWave[257] = {
#include "fft/tables/QuarterWaveSineTable.inc"
};

// sin(2 pi e/n) for n dividing 1024, the nearest float; quarter turns give exactly 0 and 1.
constexpr float sineOf (int e, int n)
{
    const int a = (e * (1024 / n)) % 1024;
    if (a <= 256)
        return quarterWave[a];
    if (a <= 512)
        return quarterWave[512 - a];
    if (a <= 768)
        return -quarterWave[a - 512];
    return -quarterWave[1024 - a];
}

constexpr float cosineOf (int e, int n) { return sineOf (e + n / 4, n); }

// Four lanes j standing for W_n^(factor (firstLane + j)): cos in both parts of a lane's pair,
// (sin, -sin) for the exchanged parts.
struct alignas (32) TwiddleConstants
{
    float cos[8], sin[8];
};

constexpr TwiddleConstants twiddleConstants (int n, int factor, int firstLane)
{
    TwiddleConstants t {};
    for (int j = 0; j < 4; ++j)
    {
        const int e = factor * (firstLane + j);
        t.cos[2 * j] = t.cos[2 * j + 1] = cosineOf (e, n);
        t.sin[2 * j] = sineOf (e, n);
        t.sin[2 * j + 1] = -sineOf (e, n);
    }
    return t;
}

// 16 points: k = 1, 2, 3 over lanes n = 0..3.
inline constexpr TwiddleConstants twiddles16[3] = { twiddleConstants (16, 1, 0), twiddleConstants (16, 2, 0),
                                                     twiddleConstants (16, 3, 0) };
// 32 points: k = 1, 2, 3 over lanes n = 0..3, then over lanes n = 4..7.
inline constexpr TwiddleConstants twiddles32[6] = { twiddleConstants (32, 1, 0), twiddleConstants (32, 2, 0),
                                                     twiddleConstants (32, 3, 0), twiddleConstants (32, 1, 4),
                                                     twiddleConstants (32, 2, 4), twiddleConstants (32, 3, 4) };
// 64 points: n = 1, 2, 3 over lanes k = 0..3; n = 1, 2, 3 over lanes k = 4..7 (which by the
// symmetry of n k also serve k = 1, 2, 3 over lanes n = 4..7); k = 4..7 over lanes n = 4..7.
inline constexpr TwiddleConstants twiddles64[10] = {
    twiddleConstants (64, 1, 0), twiddleConstants (64, 2, 0), twiddleConstants (64, 3, 0), twiddleConstants (64, 1, 4),
    twiddleConstants (64, 2, 4), twiddleConstants (64, 3, 4), twiddleConstants (64, 4, 4), twiddleConstants (64, 5, 4),
    twiddleConstants (64, 6, 4), twiddleConstants (64, 7, 4),
};

// z e^(-i theta) forward, z e^(+i theta) inverse; the sin vector multiplies the exchanged parts.
template <bool fused, bool inverse>
inline __m256 twiddle (__m256 z, const TwiddleConstants& t)
{
    const __m256 exchanged = _mm256_mul_ps (AvxMath::swapParts (z), _mm256_load_ps (t.sin));
    if constexpr (inverse)
        return AvxMath::mulSub<fused> (z, _mm256_load_ps (t.cos), exchanged);
    else
        return AvxMath::mulAdd<fused> (z, _mm256_load_ps (t.cos), exchanged);
}

struct SumDifference
{
    __m256 sum, difference;
};

inline SumDifference sumDifference (__m256 a, __m256 c) { return { _mm256_add_ps (a, c), _mm256_sub_ps (a, c) }; }

// The first additions of the 32- and 64-point kernels, a nearer the start and c half the
// sequence further on, with the inputs scaled: each rounded first (AVX), or a's product fused
// into the addition (AVX2).
template <bool fused>
inline SumDifference scaledSumDifference (__m256 a, __m256 c, __m256 scale)
{
    const __m256 cScaled = _mm256_mul_ps (c, scale);
    if constexpr (fused)
        return { AvxMath::mulAdd<fused> (a, scale, cScaled), AvxMath::mulSub<fused> (a, scale, cScaled) };
    else
        return sumDifference (_mm256_mul_ps (a, scale), cScaled);
}

// The 4-point butterfly from the sums and differences of its (0, 2) and (1, 3) inputs.
template <bool inverse>
inline void e4 (SumDifference first, SumDifference second, __m256* out, int stride)
{
    const __m256 turned = AvxMath::timesMinusI (second.difference);
    out[0] = _mm256_add_ps (first.sum, second.sum);
    out[2 * stride] = _mm256_sub_ps (first.sum, second.sum);
    const __m256 plus = _mm256_add_ps (first.difference, turned), minus = _mm256_sub_ps (first.difference, turned);
    out[stride] = inverse ? minus : plus;
    out[3 * stride] = inverse ? plus : minus;
}

// The 8-point butterfly from the sums and differences of its inputs j and j + 4; outputs m at
// out[m * stride].
template <bool fused, bool inverse>
inline void e8 (const SumDifference (&s)[4], __m256* out, int stride)
{
    e4<inverse> (sumDifference (s[0].sum, s[2].sum), sumDifference (s[1].sum, s[3].sum), out, 2 * stride);

    const __m256 h = _mm256_set1_ps (SmallKernelConstants::c4);
    const __m256 hd1 = _mm256_mul_ps (h, s[1].difference);
    __m256 s1, s2;
    if constexpr (fused)
    {
        s1 = AvxMath::mulAdd<fused> (_mm256_xor_ps (h, _mm256_set1_ps (-0.0f)), s[3].difference, hd1);
        s2 = AvxMath::mulAdd<fused> (h, s[3].difference, hd1);
    }
    else
    {
        const __m256 hd3 = _mm256_mul_ps (h, s[3].difference);
        s1 = _mm256_sub_ps (hd1, hd3);
        s2 = _mm256_add_ps (hd1, hd3);
    }
    const SumDifference a = sumDifference (s[0].difference, s1), b = sumDifference (s[2].difference, s2);
    const __m256 turnedB = AvxMath::timesMinusI (b.sum), turnedB2 = AvxMath::timesMinusI (b.difference);
    const __m256 out1 = _mm256_add_ps (a.sum, turnedB), out7 = _mm256_sub_ps (a.sum, turnedB);
    const __m256 out3 = _mm256_sub_ps (a.difference, turnedB2), out5 = _mm256_add_ps (a.difference, turnedB2);
    out[stride] = inverse ? out7 : out1;
    out[7 * stride] = inverse ? out1 : out7;
    out[3 * stride] = inverse ? out5 : out3;
    out[5 * stride] = inverse ? out3 : out5;
}

// Rows r[0], r[stride], r[2 stride], r[3 stride] of four complex values become columns.
inline void transpose4 (__m256* r, int stride)
{
    const __m256 low02 = _mm256_permute2f128_ps (r[0], r[2 * stride], 0x20);
    const __m256 low13 = _mm256_permute2f128_ps (r[stride], r[3 * stride], 0x20);
    const __m256 high02 = _mm256_permute2f128_ps (r[0], r[2 * stride], 0x31);
    const __m256 high13 = _mm256_permute2f128_ps (r[stride], r[3 * stride], 0x31);
    // Complex values are 64-bit lanes.
    const auto even = [] (__m256 a, __m256 b) {
        return _mm256_castpd_ps (_mm256_unpacklo_pd (_mm256_castps_pd (a), _mm256_castps_pd (b)));
    };
    const auto odd = [] (__m256 a, __m256 b) {
        return _mm256_castpd_ps (_mm256_unpackhi_pd (_mm256_castps_pd (a), _mm256_castps_pd (b)));
    };
    r[0] = even (low02, low13);
    r[stride] = odd (low02, low13);
    r[2 * stride] = even (high02, high13);
    r[3 * stride] = odd (high02, high13);
}

template <int vectors>
inline void loadAll (const float* src, __m256 (&v)[vectors])
{
    for (int j = 0; j < vectors; ++j)
        v[j] = _mm256_loadu_ps (src + 8 * j);
}

template <int vectors>
inline void storeAll (float* dst, const __m256 (&v)[vectors])
{
    for (int j = 0; j < vectors; ++j)
        _mm256_storeu_ps (dst + 8 * j, v[j]);
}

// The first stage's sums and differences of v[first + j stride] and v[first + (j + half) stride].
template <bool fused, bool scaledInputs, int count>
inline void firstSums (const __m256* v, int first, int stride, __m256 scale, SumDifference (&s)[count])
{
    for (int j = 0; j < count; ++j)
    {
        const __m256 a = v[first + j * stride], c = v[first + (j + count) * stride];
        s[j] = scaledInputs ? scaledSumDifference<fused> (a, c, scale) : sumDifference (a, c);
    }
}

template <bool fused, bool inverse, bool scaled>
inline void complex16 (const float* src, float* dst, float scale)
{
    __m256 v[4], y[4], x[4];
    loadAll (src, v);
    e4<inverse> (sumDifference (v[0], v[2]), sumDifference (v[1], v[3]), y, 1);
    for (int k = 1; k < 4; ++k)
        y[k] = twiddle<fused, inverse> (y[k], twiddles16[k - 1]);
    transpose4 (y, 1);
    e4<inverse> (sumDifference (y[0], y[2]), sumDifference (y[1], y[3]), x, 1);
    if constexpr (scaled)
        for (auto& value : x)
            value = _mm256_mul_ps (value, _mm256_set1_ps (scale));
    storeAll (dst, x);
}

template <bool fused, bool inverse, bool scaled>
inline void complex32 (const float* src, float* dst, float scale)
{
    __m256 v[8], y[8], x[8];
    loadAll (src, v);
    const __m256 factor = _mm256_set1_ps (scale);
    // y[k] holds output k of the butterflies at offsets n = 0..3, y[4 + k] those at n = 4..7.
    for (int half = 0; half < 2; ++half)
    {
        SumDifference s[2];
        firstSums<fused, scaled> (v, half, 2, factor, s);
        e4<inverse> (s[0], s[1], y + 4 * half, 1);
        for (int k = 1; k < 4; ++k)
            y[4 * half + k] = twiddle<fused, inverse> (y[4 * half + k], twiddles32[3 * half + k - 1]);
        transpose4 (y + 4 * half, 1);
    }
    SumDifference s[4];
    firstSums<fused, false> (y, 0, 1, factor, s);
    e8<fused, inverse> (s, x, 1);
    storeAll (dst, x);
}

// y[k + 8 half]: output k of the first-stage butterflies at offsets n = 4 half .. 4 half + 3.
template <bool fused, bool inverse, bool scaled>
inline void complex64FirstStage (const __m256 (&v)[16], __m256 scale, __m256 (&y)[16])
{
    for (int half = 0; half < 2; ++half)
    {
        SumDifference s[4];
        firstSums<fused, scaled> (v, half, 2, scale, s);
        e8<fused, inverse> (s, y + 8 * half, 1);
    }
    // Offsets 4..7, lanes holding n: k = 1..3 share the constants of n = 1..3 over lanes 4..7.
    for (int k = 1; k < 8; ++k)
        y[8 + k] = twiddle<fused, inverse> (y[8 + k], twiddles64[2 + k]);
}

template <bool fused, bool inverse, bool scaled>
inline void complex64 (const float* src, float* dst, float scale)
{
    __m256 v[16], y[16], z[16], x[16];
    loadAll (src, v);
    complex64FirstStage<fused, inverse, scaled> (v, _mm256_set1_ps (scale), y);

    // z[n] holds lanes k = 0..3 of offset n, z[8 + n] lanes k = 4..7.
    for (int block = 0; block < 4; ++block)
    {
        const int kHalf = block % 2, nHalf = block / 2;
        __m256 rows[4];
        for (int j = 0; j < 4; ++j)
            rows[j] = y[8 * nHalf + 4 * kHalf + j];
        transpose4 (rows, 1);
        for (int j = 0; j < 4; ++j)
            z[8 * kHalf + 4 * nHalf + j] = rows[j];
    }
    // Offsets 1..3, lanes holding k.
    for (int n = 1; n < 4; ++n)
    {
        z[n] = twiddle<fused, inverse> (z[n], twiddles64[n - 1]);
        z[8 + n] = twiddle<fused, inverse> (z[8 + n], twiddles64[2 + n]);
    }
    // X[8m + k] = output m of lanes k: vector 2m (k = 0..3) and 2m + 1 (k = 4..7).
    for (int kHalf = 0; kHalf < 2; ++kHalf)
    {
        SumDifference s[4];
        firstSums<fused, false> (z + 8 * kHalf, 0, 1, _mm256_setzero_ps(), s);
        e8<fused, inverse> (s, x + kHalf, 2);
    }
    storeAll (dst, x);
}

} // namespace AvxSmallComplexKernels
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
