#pragma once

// The bodies of the split steps of the SSSE3, SSE4.1 and Atom classes (SseRealSplit.h). A step
// takes the front values k = 4s+1 .. 4s+4 in the lane order of the tables, k+1, k, k+3, k+2,
// and the back values n-k-1, n-k, n-k-3, n-k-2 facing them. The formulas, with f the front
// value, b the back value and one rounding per operation:
//   forward, single table (t0, t1):   D = (fr - br, fi + bi); P = (t1 Dr + t0 Di, t1 Di - t0 Dr);
//                                     X[k] = (br + Pr, Pi - bi), X[n-k] = (fr - Pr, Pi - fi)
//   forward, two levels, v = W^k:     f, b halved first; D as above, S = (fr + br, fi - bi);
//                                     P = (vi Dr + vr Di, vi Di - vr Dr);
//                                     X[k] = S + P, X[n-k] = (Sr - Pr, Pi - Si)
//   inverse, (t0, t1) = W^k either way: S, D as above; P = (t1 Dr - t0 Di, t1 Di + t0 Dr);
//                                     Y[k] = S + P, Y[n-k] = (Sr - Pr, Pi - Si)
// with W^k = coarse x fine = (r0 ur - r1 ui, r0 ui + r1 ur). Each instruction set keeps its
// own copy (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"

#include <pmmintrin.h>

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace SseRealSplit
{

constexpr int64_t fineEntries = 1024;
constexpr int64_t stepsPerFineTable = fineEntries / 4;

inline __m128 allSigns() { return _mm_set1_ps (-0.0f); }
inline __m128 imaginarySigns() { return _mm_setr_ps (0.0f, -0.0f, 0.0f, -0.0f); }
inline __m128 conjugate (__m128 z) { return _mm_xor_ps (z, imaginarySigns()); }
inline __m128 swapParts (__m128 z) { return _mm_shuffle_ps (z, z, _MM_SHUFFLE (2, 3, 0, 1)); }

// The access forms of the back values (the front values start 8 bytes off the data's
// alignment).
struct AlignedAccess
{
    static __m128 load (const float* p) { return _mm_load_ps (p); }
    static void store (float* p, __m128 v) { _mm_store_ps (p, v); }
};

struct UnalignedAccess
{
    static __m128 load (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, __m128 v) { _mm_storeu_ps (p, v); }
};

//==============================================================================
// SSSE3 and SSE4.1: interleaved pairs, two values a register.

// The pairs (k+1, k) and (k+3, k+2) of the front, the pairs facing them at the back.
struct Pairs
{
    __m128 front[2], back[2];
};

inline __m128 swapValues (__m128 pair) { return _mm_shuffle_ps (pair, pair, _MM_SHUFFLE (1, 0, 3, 2)); }

inline __m128 loadSwappedPair (const float* value) { return swapValues (_mm_loadu_ps (value)); }

inline void storeSwappedPair (float* value, __m128 pair) { _mm_storeu_ps (value, swapValues (pair)); }

template <class Access>
inline Pairs loadPairs (const float* src, int64_t n, int64_t k)
{
    return { { loadSwappedPair (src + 2 * k), loadSwappedPair (src + 2 * k + 4) },
             { Access::load (src + 2 * (n - k - 1)), Access::load (src + 2 * (n - k - 3)) } };
}

// The fronts first, the back pair that holds n/2 in the last step last.
template <class Access>
inline void storePairs (float* dst, int64_t n, int64_t k, const Pairs& x)
{
    storeSwappedPair (dst + 2 * k, x.front[0]);
    storeSwappedPair (dst + 2 * k + 4, x.front[1]);
    Access::store (dst + 2 * (n - k - 1), x.back[0]);
    Access::store (dst + 2 * (n - k - 3), x.back[1]);
}

// (t1 Dr + t0 Di, t1 Di - t0 Dr) from the interleaved twiddles (t0, t1).
inline __m128 forwardProduct (__m128 t, __m128 d)
{
    const __m128 minusT0 = _mm_xor_ps (_mm_moveldup_ps (t), allSigns());
    return _mm_addsub_ps (_mm_mul_ps (_mm_movehdup_ps (t), d), _mm_mul_ps (minusT0, swapParts (d)));
}

// (t1 Dr - t0 Di, t1 Di + t0 Dr).
inline __m128 inverseProduct (__m128 t, __m128 d)
{
    return _mm_addsub_ps (_mm_mul_ps (_mm_movehdup_ps (t), d), _mm_mul_ps (_mm_moveldup_ps (t), swapParts (d)));
}

struct PairForwardSingle
{
    void operator() (__m128 f, __m128 b, __m128 t, __m128& front, __m128& back) const
    {
        const __m128 p = forwardProduct (t, _mm_addsub_ps (f, b));
        front = _mm_add_ps (conjugate (b), p);
        back = _mm_sub_ps (conjugate (f), conjugate (p));
    }
};

struct PairForwardTwoLevel
{
    void operator() (__m128 f, __m128 b, __m128 v, __m128& front, __m128& back) const
    {
        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 halfF = _mm_mul_ps (f, half), halfB = _mm_mul_ps (b, half);
        const __m128 s = _mm_add_ps (halfF, conjugate (halfB));
        const __m128 p = forwardProduct (v, _mm_addsub_ps (halfF, halfB));
        front = _mm_add_ps (s, p);
        back = _mm_sub_ps (conjugate (s), conjugate (p));
    }
};

struct PairInverse
{
    void operator() (__m128 f, __m128 b, __m128 t, __m128& front, __m128& back) const
    {
        const __m128 s = _mm_add_ps (f, conjugate (b));
        const __m128 p = inverseProduct (t, _mm_addsub_ps (f, b));
        front = _mm_add_ps (s, p);
        back = _mm_sub_ps (conjugate (s), conjugate (p));
    }
};

// The twiddles of a step's two pairs: one entry per k, or coarse x fine.
struct PairSingleTable
{
    const float* table;
    void operator() (int64_t step, __m128 (&t)[2]) const
    {
        t[0] = _mm_load_ps (table + 8 * step);
        t[1] = _mm_load_ps (table + 8 * step + 4);
    }
};

struct PairTwoLevelTable
{
    const float* table;
    void operator() (int64_t step, __m128 (&t)[2]) const
    {
        const float* fine = table + 8 * (step % stepsPerFineTable);
        const float* coarse = table + 2 * fineEntries + 2 * (step / stepsPerFineTable);
        const __m128 r0 = _mm_set1_ps (coarse[0]), r1 = _mm_set1_ps (coarse[1]);
        for (int i = 0; i < 2; ++i)
        {
            const __m128 u = _mm_load_ps (fine + 4 * i);
            t[i] = _mm_addsub_ps (_mm_mul_ps (r0, u), _mm_mul_ps (r1, swapParts (u)));
        }
    }
};

template <class Access, typename Table, typename Butterfly>
inline void walkPairs (const float* src, float* dst, int64_t n, Table twiddlesOf, Butterfly butterfly)
{
    for (int64_t step = 0; step < n / 8; ++step)
    {
        const int64_t k = 4 * step + 1;
        const Pairs z = loadPairs<Access> (src, n, k);
        __m128 t[2];
        twiddlesOf (step, t);
        Pairs x;
        for (int i = 0; i < 2; ++i)
            butterfly (z.front[i], z.back[i], t[i], x.front[i], x.back[i]);
        storePairs<Access> (dst, n, k, x);
    }
}

template <typename Table, typename Butterfly>
inline void walkPairs (const float* src, float* dst, int64_t n, Table twiddlesOf, Butterfly butterfly)
{
    const bool aligned = ((reinterpret_cast<uintptr_t> (src) | reinterpret_cast<uintptr_t> (dst)) & 15u) == 0;
    if (aligned)
        walkPairs<AlignedAccess> (src, dst, n, twiddlesOf, butterfly);
    else
        walkPairs<UnalignedAccess> (src, dst, n, twiddlesOf, butterfly);
}

template <int firstTwoLevelLength>
inline void forwardPairs (float* data, int n, const float* table)
{
    if (n < firstTwoLevelLength)
        walkPairs (data, data, n, PairSingleTable { table }, PairForwardSingle {});
    else
        walkPairs (data, data, n, PairTwoLevelTable { table }, PairForwardTwoLevel {});
}

template <int firstTwoLevelLength>
inline void inversePairs (const float* src, float* dst, int n, const float* table)
{
    if (n < firstTwoLevelLength)
        walkPairs (src, dst, n, PairSingleTable { table }, PairInverse {});
    else
        walkPairs (src, dst, n, PairTwoLevelTable { table }, PairInverse {});
}

//==============================================================================
// Atom: the real and the imaginary parts of four values a register each.

struct Lanes
{
    __m128 frontRe, frontIm, backRe, backIm;
};

template <class Access>
inline Lanes loadLanes (const float* src, int64_t n, int64_t k)
{
    const float* front = src + 2 * k;          // k, k+1 | k+2, k+3
    const float* back = src + 2 * (n - k - 3); // n-k-3, n-k-2 | n-k-1, n-k
    const __m128 f0 = _mm_loadu_ps (front), f1 = _mm_loadu_ps (front + 4);
    const __m128 b0 = Access::load (back), b1 = Access::load (back + 4);
    return { _mm_shuffle_ps (f0, f1, _MM_SHUFFLE (0, 2, 0, 2)), _mm_shuffle_ps (f0, f1, _MM_SHUFFLE (1, 3, 1, 3)),
             _mm_shuffle_ps (b1, b0, _MM_SHUFFLE (2, 0, 2, 0)), _mm_shuffle_ps (b1, b0, _MM_SHUFFLE (3, 1, 3, 1)) };
}

template <class Access>
inline void storeLanes (float* dst, int64_t n, int64_t k, const Lanes& x)
{
    const __m128 front10 = _mm_unpacklo_ps (x.frontRe, x.frontIm); // k+1, k
    const __m128 front32 = _mm_unpackhi_ps (x.frontRe, x.frontIm); // k+3, k+2
    _mm_storeu_ps (dst + 2 * k, _mm_shuffle_ps (front10, front10, _MM_SHUFFLE (1, 0, 3, 2)));
    _mm_storeu_ps (dst + 2 * k + 4, _mm_shuffle_ps (front32, front32, _MM_SHUFFLE (1, 0, 3, 2)));
    float* back = dst + 2 * (n - k - 3);
    Access::store (back + 4, _mm_unpacklo_ps (x.backRe, x.backIm)); // n-k-1, n-k
    Access::store (back, _mm_unpackhi_ps (x.backRe, x.backIm));     // n-k-3, n-k-2: n/2 in the last step
}

struct LaneForwardSingle
{
    Lanes operator() (const Lanes& z, __m128 t0, __m128 t1) const
    {
        const __m128 dr = _mm_sub_ps (z.frontRe, z.backRe), di = _mm_add_ps (z.frontIm, z.backIm);
        const __m128 pr = _mm_add_ps (_mm_mul_ps (t1, dr), _mm_mul_ps (t0, di));
        const __m128 pi = _mm_sub_ps (_mm_mul_ps (t1, di), _mm_mul_ps (t0, dr));
        return { _mm_add_ps (z.backRe, pr), _mm_sub_ps (pi, z.backIm), _mm_sub_ps (z.frontRe, pr), _mm_sub_ps (pi, z.frontIm) };
    }
};

struct LaneForwardTwoLevel
{
    Lanes operator() (const Lanes& z, __m128 vr, __m128 vi) const
    {
        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 fr = _mm_mul_ps (z.frontRe, half), fi = _mm_mul_ps (z.frontIm, half);
        const __m128 br = _mm_mul_ps (z.backRe, half), bi = _mm_mul_ps (z.backIm, half);
        const __m128 dr = _mm_sub_ps (fr, br), di = _mm_add_ps (fi, bi);
        const __m128 sr = _mm_add_ps (fr, br), si = _mm_sub_ps (fi, bi);
        const __m128 pr = _mm_add_ps (_mm_mul_ps (vi, dr), _mm_mul_ps (vr, di));
        const __m128 pi = _mm_sub_ps (_mm_mul_ps (vi, di), _mm_mul_ps (vr, dr));
        return { _mm_add_ps (sr, pr), _mm_add_ps (si, pi), _mm_sub_ps (sr, pr), _mm_sub_ps (pi, si) };
    }
};

struct LaneInverse
{
    Lanes operator() (const Lanes& x, __m128 t0, __m128 t1) const
    {
        const __m128 sr = _mm_add_ps (x.frontRe, x.backRe), si = _mm_sub_ps (x.frontIm, x.backIm);
        const __m128 dr = _mm_sub_ps (x.frontRe, x.backRe), di = _mm_add_ps (x.frontIm, x.backIm);
        const __m128 pr = _mm_sub_ps (_mm_mul_ps (t1, dr), _mm_mul_ps (t0, di));
        const __m128 pi = _mm_add_ps (_mm_mul_ps (t1, di), _mm_mul_ps (t0, dr));
        return { _mm_add_ps (sr, pr), _mm_add_ps (si, pi), _mm_sub_ps (sr, pr), _mm_sub_ps (pi, si) };
    }
};

// The first and second fields of a step's four entries.
struct LaneSingleTable
{
    const float* table;
    void operator() (int64_t step, __m128& first, __m128& second) const
    {
        first = _mm_load_ps (table + 8 * step);
        second = _mm_load_ps (table + 8 * step + 4);
    }
};

struct LaneTwoLevelTable
{
    const float* table;
    void operator() (int64_t step, __m128& re, __m128& im) const
    {
        const float* fine = table + 8 * (step % stepsPerFineTable);
        const float* coarse = table + 2 * fineEntries + 2 * (step / stepsPerFineTable);
        const __m128 r0 = _mm_set1_ps (coarse[0]), r1 = _mm_set1_ps (coarse[1]);
        const __m128 ur = _mm_load_ps (fine), ui = _mm_load_ps (fine + 4);
        re = _mm_sub_ps (_mm_mul_ps (r0, ur), _mm_mul_ps (r1, ui));
        im = _mm_add_ps (_mm_mul_ps (r0, ui), _mm_mul_ps (r1, ur));
    }
};

template <class Access, typename Table, typename Butterfly>
inline void walkLanes (const float* src, float* dst, int64_t n, Table twiddlesOf, Butterfly butterfly)
{
    for (int64_t step = 0; step < n / 8; ++step)
    {
        const int64_t k = 4 * step + 1;
        const Lanes z = loadLanes<Access> (src, n, k);
        __m128 first, second;
        twiddlesOf (step, first, second);
        storeLanes<Access> (dst, n, k, butterfly (z, first, second));
    }
}

template <typename Table, typename Butterfly>
inline void walkLanes (const float* src, float* dst, int64_t n, Table twiddlesOf, Butterfly butterfly)
{
    const bool aligned = ((reinterpret_cast<uintptr_t> (src) | reinterpret_cast<uintptr_t> (dst)) & 15u) == 0;
    if (aligned)
        walkLanes<AlignedAccess> (src, dst, n, twiddlesOf, butterfly);
    else
        walkLanes<UnalignedAccess> (src, dst, n, twiddlesOf, butterfly);
}

template <int firstTwoLevelLength>
inline void forwardLanes (float* data, int n, const float* table)
{
    if (n < firstTwoLevelLength)
        walkLanes (data, data, n, LaneSingleTable { table }, LaneForwardSingle {});
    else
        walkLanes (data, data, n, LaneTwoLevelTable { table }, LaneForwardTwoLevel {});
}

template <int firstTwoLevelLength>
inline void inverseLanes (const float* src, float* dst, int n, const float* table)
{
    if (n < firstTwoLevelLength)
        walkLanes (src, dst, n, LaneSingleTable { table }, LaneInverse {});
    else
        walkLanes (src, dst, n, LaneTwoLevelTable { table }, LaneInverse {});
}

} // namespace SseRealSplit
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
