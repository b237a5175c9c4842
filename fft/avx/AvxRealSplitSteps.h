#pragma once

// The bodies of the AVX and AVX2 split steps (AvxRealSplit.h). Each step takes eight front
// values k = 8s + 1 .. 8s + 8 and the eight back values n - k facing them, reads all sixteen
// before it writes, and in the last step writes the middle value n/2 twice, the back result
// last. The front values are taken in the lane order k+1, k, k+3, k+2, ... of the table, the
// back values with their 128-bit halves exchanged, so that lane faces lane. Interleaved
// (re, im) floats throughout; no alignment needed. Each instruction set keeps its own copy.

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/AvxArithmetic.h"

#include <immintrin.h>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxRealSplit
{

// From n = 2^17 on, each twiddle is a coarse entry times a fine one.
constexpr int firstTwoLevelLength = 0x20000;
constexpr int fineEntries = 1024;

inline __m256 swapNeighbours (__m256 v) { return _mm256_permute_ps (v, 0x4E); }
inline __m256 swapHalves (__m256 v) { return _mm256_permute2f128_ps (v, v, 0x01); }

struct Results
{
    __m256 front, back;
};

// The step's twiddles for the two front vectors.
struct StepTwiddles
{
    __m256 low, high;
};

// One entry per k, eight a step.
struct SingleTable
{
    const float* table;
    StepTwiddles operator() (int step) const
    {
        const float* t = table + 16 * step;
        return { _mm256_loadu_ps (t), _mm256_loadu_ps (t + 8) };
    }
};

// W^k for k = 1024 M + m as R(M) F(m), the products rounded, then summed.
struct TwoLevelTable
{
    const float* table;
    StepTwiddles operator() (int step) const
    {
        const float* fine = table + 16 * (step % (fineEntries / 8));
        const float* coarse = table + 2 * fineEntries + 2 * (step / (fineEntries / 8));
        const __m256 rRe = _mm256_set1_ps (coarse[0]), rIm = _mm256_set1_ps (coarse[1]);
        const auto times = [rRe, rIm] (__m256 f) {
            return _mm256_add_ps (_mm256_mul_ps (rRe, f), _mm256_mul_ps (rIm, AvxMath::timesI (f)));
        };
        return { times (_mm256_loadu_ps (fine)), times (_mm256_loadu_ps (fine + 8)) };
    }
};

template <typename Table, typename Butterfly>
inline void walkPairs (const float* src, float* dst, int n, Table twiddlesOf, Butterfly butterfly)
{
    for (int step = 0; step < n / 16; ++step)
    {
        const int k = 8 * step + 1;
        const float* front = src + 2 * k;
        const float* back = src + 2 * (n - k - 7);
        const __m256 a0 = swapNeighbours (_mm256_loadu_ps (front)), a1 = swapNeighbours (_mm256_loadu_ps (front + 8));
        const __m256 b0 = swapHalves (_mm256_loadu_ps (back + 8)), b1 = swapHalves (_mm256_loadu_ps (back));
        const StepTwiddles t = twiddlesOf (step);
        const Results low = butterfly (a0, b0, t.low), high = butterfly (a1, b1, t.high);
        _mm256_storeu_ps (dst + 2 * k, swapNeighbours (low.front));
        _mm256_storeu_ps (dst + 2 * k + 8, swapNeighbours (high.front));
        _mm256_storeu_ps (dst + 2 * (n - k - 3), swapHalves (low.back));
        _mm256_storeu_ps (dst + 2 * (n - k - 7), swapHalves (high.back));
    }
}

// (t.im - i t.re) d: real t.im d.re + t.re d.im, imaginary t.im d.im - t.re d.re; the AVX2 form
// fuses the products with t.im.
template <bool fused>
inline __m256 rotateForward (__m256 t, __m256 d)
{
    const __m256 withReal = _mm256_mul_ps (AvxMath::realParts (t), AvxMath::timesMinusI (d));
    return AvxMath::mulAdd<fused> (AvxMath::imaginaryParts (t), d, withReal);
}

// A = Z[k], B = Z[n - k]: X[k] = conj B + P, X[n - k] = (A.re - P.re, P.im - A.im).
template <bool fused>
inline Results forwardSingle (__m256 a, __m256 b, __m256 t)
{
    const __m256 conjB = AvxMath::conjugate (b);
    const __m256 p = rotateForward<fused> (t, _mm256_sub_ps (a, conjB));
    return { _mm256_add_ps (conjB, p), _mm256_sub_ps (AvxMath::conjugate (a), AvxMath::conjugate (p)) };
}

// The halves of A and B first; E = a + conj b, X[k] = E + Q, X[n - k] = (E.re - Q.re, Q.im - E.im).
template <bool fused>
inline Results forwardTwoLevel (__m256 a, __m256 b, __m256 w)
{
    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 conjHalfB = AvxMath::conjugate (_mm256_mul_ps (b, half));
    const __m256 halfA = _mm256_mul_ps (a, half);
    const __m256 e = fused ? AvxMath::mulAdd<fused> (a, half, conjHalfB) : _mm256_add_ps (halfA, conjHalfB);
    const __m256 q = rotateForward<fused> (w, _mm256_sub_ps (halfA, conjHalfB));
    return { _mm256_add_ps (e, q), _mm256_sub_ps (AvxMath::conjugate (e), AvxMath::conjugate (q)) };
}

// S = A + conj B, D = A - conj B, P = (t.im + i t.re) D: dst[k] = S + P, dst[n - k] =
// (S.re - P.re, P.im - S.im). No fused operation in either class.
inline Results inverseStep (__m256 a, __m256 b, __m256 t)
{
    const __m256 conjB = AvxMath::conjugate (b);
    const __m256 s = _mm256_add_ps (a, conjB), d = _mm256_sub_ps (a, conjB);
    const __m256 withImaginary = _mm256_mul_ps (AvxMath::imaginaryParts (t), d);
    const __m256 p = _mm256_add_ps (withImaginary, _mm256_mul_ps (AvxMath::realParts (t), AvxMath::timesI (d)));
    return { _mm256_add_ps (s, p), _mm256_sub_ps (AvxMath::conjugate (s), AvxMath::conjugate (p)) };
}

template <bool fused>
inline void forward (float* data, int n, const float* table)
{
    if (n < firstTwoLevelLength)
        walkPairs (data, data, n, SingleTable { table }, forwardSingle<fused>);
    else
        walkPairs (data, data, n, TwoLevelTable { table }, forwardTwoLevel<fused>);
}

inline void inverse (const float* src, float* dst, int n, const float* table)
{
    if (n < firstTwoLevelLength)
        walkPairs (src, dst, n, SingleTable { table }, inverseStep);
    else
        walkPairs (src, dst, n, TwoLevelTable { table }, inverseStep);
}

} // namespace AvxRealSplit
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
