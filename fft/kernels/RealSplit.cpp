#include "fft/kernels/RealSplit.h"

#include "fft/tables/SplitTables.h"

#include <emmintrin.h>

#include <cstdint>

namespace Quellmark::Fft
{
namespace
{
    // Four front elements k..k+3 and their mirrors L-k..L-k-3, as real and imaginary lanes
    // in the order of a twiddle group: k+1, k, k+3, k+2 and their mirrors.
    struct Lanes
    {
        __m128 frontRe, frontIm, backRe, backIm;
    };

    // Offsets in floats reach 2^29 at the largest order.
    inline float* elementAt (float* data, int64_t k) { return data + 2 * k; }
    inline const float* elementAt (const float* data, int64_t k) { return data + 2 * k; }

    inline Lanes loadLanes (const float* src, int64_t halfLength, int64_t k)
    {
        const float* front = elementAt (src, k);             // k, k+1 | k+2, k+3
        const float* back = elementAt (src, halfLength - k - 3); // m-3, m-2 | m-1, m
        const __m128 f0 = _mm_loadu_ps (front), f1 = _mm_loadu_ps (front + 4);
        const __m128 b0 = _mm_loadu_ps (back), b1 = _mm_loadu_ps (back + 4);
        return { _mm_shuffle_ps (f0, f1, _MM_SHUFFLE (0, 2, 0, 2)), _mm_shuffle_ps (f0, f1, _MM_SHUFFLE (1, 3, 1, 3)),
                 _mm_shuffle_ps (b1, b0, _MM_SHUFFLE (2, 0, 2, 0)), _mm_shuffle_ps (b1, b0, _MM_SHUFFLE (3, 1, 3, 1)) };
    }

    // The front results first, then the mirrors: the middle element L/2, its own mirror, is
    // written last as a mirror.
    inline void storeLanes (float* dst, int64_t halfLength, int64_t k, const Lanes& x)
    {
        float* front = elementAt (dst, k);
        const __m128 front10 = _mm_unpacklo_ps (x.frontRe, x.frontIm); // k+1, k
        const __m128 front32 = _mm_unpackhi_ps (x.frontRe, x.frontIm); // k+3, k+2
        _mm_storeu_ps (front, _mm_shuffle_ps (front10, front10, _MM_SHUFFLE (1, 0, 3, 2)));
        _mm_storeu_ps (front + 4, _mm_shuffle_ps (front32, front32, _MM_SHUFFLE (1, 0, 3, 2)));
        float* back = elementAt (dst, halfLength - k - 3);
        _mm_storeu_ps (back, _mm_unpackhi_ps (x.backRe, x.backIm));     // m-3, m-2
        _mm_storeu_ps (back + 4, _mm_unpacklo_ps (x.backRe, x.backIm)); // m-1, m
    }

    // The steps are function objects, so that each walk is compiled with its step inlined.

    // One-table forward: A(k) = t1 + i (-t0) with t0 = 0.5 cos, t1 = 0.5 - 0.5 sin.
    struct ForwardOneTable
    {
        Lanes operator() (const Lanes& z, __m128 t0, __m128 t1) const
        {
            const __m128 dr = _mm_sub_ps (z.frontRe, z.backRe);
            const __m128 di = _mm_add_ps (z.frontIm, z.backIm);
            const __m128 pr = _mm_add_ps (_mm_mul_ps (t1, dr), _mm_mul_ps (t0, di));
            const __m128 pi = _mm_sub_ps (_mm_mul_ps (t1, di), _mm_mul_ps (t0, dr));
            return { _mm_add_ps (z.backRe, pr), _mm_sub_ps (pi, z.backIm), _mm_sub_ps (z.frontRe, pr),
                     _mm_sub_ps (pi, z.frontIm) };
        }
    };

    // Inverse with W^k = (wr, wi): Y[k] = E + i conj(W) D, Y[m] = conj (E - i conj(W) D).
    struct InverseStep
    {
        Lanes operator() (const Lanes& x, __m128 wr, __m128 wi) const
        {
            const __m128 sr = _mm_add_ps (x.frontRe, x.backRe);
            const __m128 si = _mm_sub_ps (x.frontIm, x.backIm);
            const __m128 dr = _mm_sub_ps (x.frontRe, x.backRe);
            const __m128 di = _mm_add_ps (x.frontIm, x.backIm);
            const __m128 pr = _mm_sub_ps (_mm_mul_ps (wi, dr), _mm_mul_ps (wr, di));
            const __m128 pi = _mm_add_ps (_mm_mul_ps (wi, di), _mm_mul_ps (wr, dr));
            return { _mm_add_ps (sr, pr), _mm_add_ps (si, pi), _mm_sub_ps (sr, pr), _mm_sub_ps (pi, si) };
        }
    };

    // Two-level forward: X[k] = E + W O, X[m] = conj (E - W O).
    struct ForwardTwoLevel
    {
        Lanes operator() (const Lanes& z, __m128 wr, __m128 wi) const
        {
            const __m128 half = _mm_set1_ps (0.5f);
            const __m128 er = _mm_mul_ps (half, _mm_add_ps (z.frontRe, z.backRe));
            const __m128 ei = _mm_mul_ps (half, _mm_sub_ps (z.frontIm, z.backIm));
            const __m128 oddRe = _mm_mul_ps (half, _mm_add_ps (z.frontIm, z.backIm));
            const __m128 oddIm = _mm_mul_ps (half, _mm_sub_ps (z.backRe, z.frontRe));
            const __m128 pr = _mm_sub_ps (_mm_mul_ps (wr, oddRe), _mm_mul_ps (wi, oddIm));
            const __m128 pi = _mm_add_ps (_mm_mul_ps (wr, oddIm), _mm_mul_ps (wi, oddRe));
            return { _mm_add_ps (er, pr), _mm_add_ps (ei, pi), _mm_sub_ps (er, pr), _mm_sub_ps (pi, ei) };
        }
    };

    // Steps of four front indices k = 4g+1 .. 4g+4, g = 0 .. L/8 - 1, with table group g.
    template <typename Step>
    void walkOneTable (const float* src, float* dst, int64_t halfLength, const float* twiddles, Step step)
    {
        for (int64_t g = 0; g < halfLength / 8; ++g)
        {
            const float* group = twiddles + 8 * g;
            const int64_t k = 4 * g + 1;
            const Lanes result = step (loadLanes (src, halfLength, k), _mm_load_ps (group), _mm_load_ps (group + 4));
            storeLanes (dst, halfLength, k, result);
        }
    }

    // Blocks of 1024 front indices, each with its rotation; W^k = rotation x in-block entry.
    template <typename Step>
    void walkTwoLevel (const float* src, float* dst, int64_t halfLength, const float* twiddles, Step step)
    {
        constexpr int64_t blockLength = 1024;
        const float* rotations = twiddles + 2 * blockLength;
        for (int64_t b = 0; b < halfLength / (2 * blockLength); ++b)
        {
            const __m128 rr = _mm_set1_ps (rotations[2 * b]), ri = _mm_set1_ps (rotations[2 * b + 1]);
            for (int64_t g = 0; g < blockLength / 4; ++g)
            {
                const float* group = twiddles + 8 * g;
                const __m128 tr = _mm_load_ps (group), ti = _mm_load_ps (group + 4);
                const __m128 wr = _mm_sub_ps (_mm_mul_ps (rr, tr), _mm_mul_ps (ri, ti));
                const __m128 wi = _mm_add_ps (_mm_mul_ps (rr, ti), _mm_mul_ps (ri, tr));
                const int64_t k = blockLength * b + 4 * g + 1;
                storeLanes (dst, halfLength, k, step (loadLanes (src, halfLength, k), wr, wi));
            }
        }
    }

    constexpr int64_t firstTwoLevelHalfLength = int64_t (1) << (firstTwoLevelSplitOrder - 1);
} // namespace

void realSplitForwardOneTable_SSE2 (float* data, int halfLength, const float* twiddles)
{
    walkOneTable (data, data, halfLength, twiddles, ForwardOneTable {});
}

void realSplitForwardTwoLevel_SSE2 (float* data, int halfLength, const float* twiddles)
{
    walkTwoLevel (data, data, halfLength, twiddles, ForwardTwoLevel {});
}

void realSplitInverseOneTable_SSE2 (const float* src, float* dst, int halfLength, const float* twiddles)
{
    walkOneTable (src, dst, halfLength, twiddles, InverseStep {});
}

void realSplitInverseTwoLevel_SSE2 (const float* src, float* dst, int halfLength, const float* twiddles)
{
    walkTwoLevel (src, dst, halfLength, twiddles, InverseStep {});
}

void realSplitForward_SSE2 (float* data, int halfLength, int, const float* twiddles)
{
    if (halfLength >= firstTwoLevelHalfLength)
        realSplitForwardTwoLevel_SSE2 (data, halfLength, twiddles);
    else
        realSplitForwardOneTable_SSE2 (data, halfLength, twiddles);
}

void realSplitInverse_SSE2 (const float* src, float* dst, int halfLength, int, const float* twiddles)
{
    if (halfLength >= firstTwoLevelHalfLength)
        realSplitInverseTwoLevel_SSE2 (src, dst, halfLength, twiddles);
    else
        realSplitInverseOneTable_SSE2 (src, dst, halfLength, twiddles);
}

} // namespace Quellmark::Fft
