#pragma once

// SSE2 building blocks of the radix-4 kernels. Between passes the data is in
// quad-split layout: each group of four neighbouring elements is stored as its four
// real parts, then its four imaginary parts, so one register holds one component
// of four positions and a butterfly needs no shuffles. Position p of a quad-split
// array lives at floats 2p (real) and 2p + 4 (imaginary) for p a multiple of four.
// Every template takes `inverse`: conjugated twiddles and swapped +-i terms.
// Files of other instruction sets may build on these too, so they live in the namespace
// of the including file's instruction set (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"

#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <utility>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace Radix4
{

// Four neighbouring elements in quad-split form.
struct Quad
{
    __m128 re, im;
};

inline Quad loadQuad (const float* p) { return { _mm_load_ps (p), _mm_load_ps (p + 4) }; }

inline void storeQuad (float* p, Quad q)
{
    _mm_store_ps (p, q.re);
    _mm_store_ps (p + 4, q.im);
}

// The access forms for caller memory, chosen once per call by testing the address.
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

// Writes four quad-split elements back as interleaved (re, im) pairs.
template <class Access>
inline void storeInterleaved (float* p, Quad q)
{
    Access::store (p, _mm_unpacklo_ps (q.re, q.im));
    Access::store (p + 4, _mm_unpackhi_ps (q.re, q.im));
}

// x * w, or x * conj(w) for the inverse; c and s hold cos and -sin of w.
template <bool inverse>
inline Quad rotate (Quad x, __m128 c, __m128 s)
{
    if constexpr (inverse)
        return { _mm_add_ps (_mm_mul_ps (x.re, c), _mm_mul_ps (x.im, s)),
                 _mm_sub_ps (_mm_mul_ps (x.im, c), _mm_mul_ps (x.re, s)) };
    else
        return { _mm_sub_ps (_mm_mul_ps (x.re, c), _mm_mul_ps (x.im, s)),
                 _mm_add_ps (_mm_mul_ps (x.im, c), _mm_mul_ps (x.re, s)) };
}

// sqrt(1/2) one unit in the last place above the nearest float (bits 0x3F3504F4).
constexpr float eighthRootHalf = 0x1.6a09e8p-1f;
alignas (16) inline constexpr float eighthRootCos[4] = { 1.0f, eighthRootHalf, 0.0f, -eighthRootHalf };
alignas (16) inline constexpr float eighthRootMinusSin[4] = { 0.0f, -eighthRootHalf, -1.0f, -eighthRootHalf };

// Radix-2 stage of four positions: a + W8^k b into a, a - W8^k b into b.
template <bool inverse>
inline void radix2Eighth (Quad& a, Quad& b)
{
    const Quad t = rotate<inverse> (b, _mm_load_ps (eighthRootCos), _mm_load_ps (eighthRootMinusSin));
    b = { _mm_sub_ps (a.re, t.re), _mm_sub_ps (a.im, t.im) };
    a = { _mm_add_ps (a.re, t.re), _mm_add_ps (a.im, t.im) };
}

// Radix-4 butterfly of four positions per block. The blocks hold their sub-transforms
// in bit-reversed order, so b1 takes W^2k and b2 takes W^k. w is one twiddle entry:
// cos and -sin of k, 2k and 3k, four floats each.
template <bool inverse>
inline void radix4 (Quad& b0, Quad& b1, Quad& b2, Quad& b3, const float* w)
{
    const Quad b = rotate<inverse> (b1, _mm_load_ps (w + 8), _mm_load_ps (w + 12));
    const Quad c = rotate<inverse> (b2, _mm_load_ps (w), _mm_load_ps (w + 4));
    const Quad d = rotate<inverse> (b3, _mm_load_ps (w + 16), _mm_load_ps (w + 20));

    const Quad sumAB = { _mm_add_ps (b0.re, b.re), _mm_add_ps (b0.im, b.im) };
    const Quad difAB = { _mm_sub_ps (b0.re, b.re), _mm_sub_ps (b0.im, b.im) };
    const Quad sumCD = { _mm_add_ps (c.re, d.re), _mm_add_ps (c.im, d.im) };
    const Quad difCD = { _mm_sub_ps (c.re, d.re), _mm_sub_ps (c.im, d.im) };

    b0 = { _mm_add_ps (sumAB.re, sumCD.re), _mm_add_ps (sumAB.im, sumCD.im) };
    b2 = { _mm_sub_ps (sumAB.re, sumCD.re), _mm_sub_ps (sumAB.im, sumCD.im) };
    // (A - B) -+ i(C - D)
    b1 = { _mm_add_ps (difAB.re, difCD.im), _mm_sub_ps (difAB.im, difCD.re) };
    b3 = { _mm_sub_ps (difAB.re, difCD.im), _mm_add_ps (difAB.im, difCD.re) };
    if constexpr (inverse)
        std::swap (b1, b3);
}

// The 4-point DFTs of two interleaved columns: lanes (re, im) of column 0 and
// (re, im) of column 1 of x0..x3. Returns column 0 in `first`, column 1 in `second`,
// each as one quad-split group.
template <bool inverse>
inline void dft4Columns (__m128 x0, __m128 x1, __m128 x2, __m128 x3, Quad& first, Quad& second)
{
    const __m128 sum02 = _mm_add_ps (x0, x2), dif02 = _mm_sub_ps (x0, x2);
    const __m128 sum13 = _mm_add_ps (x1, x3), dif13 = _mm_sub_ps (x1, x3);
    // -i (x1 - x3): swap real and imaginary parts, negate the new imaginary parts.
    const __m128 imagSigns = _mm_set_ps (-0.0f, 0.0f, -0.0f, 0.0f);
    const __m128 minusIDif13 = _mm_xor_ps (_mm_shuffle_ps (dif13, dif13, _MM_SHUFFLE (2, 3, 0, 1)), imagSigns);

    __m128 y0 = _mm_add_ps (sum02, sum13);
    __m128 y1 = _mm_add_ps (dif02, minusIDif13);
    __m128 y2 = _mm_sub_ps (sum02, sum13);
    __m128 y3 = _mm_sub_ps (dif02, minusIDif13);
    if constexpr (inverse)
        std::swap (y1, y3);

    _MM_TRANSPOSE4_PS (y0, y1, y2, y3);
    first = { y0, y1 };
    second = { y2, y3 };
}

// Loads the same four positions of the four blocks starting at p (blocks
// blockFloats apart) and runs the butterfly on them.
template <bool inverse>
inline std::array<Quad, 4> butterflyAt (const float* p, int blockFloats, const float* w)
{
    std::array<Quad, 4> b { loadQuad (p), loadQuad (p + blockFloats), loadQuad (p + 2 * blockFloats),
                            loadQuad (p + 3 * blockFloats) };
    radix4<inverse> (b[0], b[1], b[2], b[3], w);
    return b;
}

// One radix-4 pass in place: `groups` groups of four blocks of `span` positions;
// the pass's twiddle block is re-read for every group.
template <bool inverse>
void middlePass (float* data, int span, int groups, const float* twiddles)
{
    const int blockFloats = 2 * span;
    for (float* group = data; group < data + 4 * blockFloats * groups; group += 4 * blockFloats)
    {
        const float* w = twiddles;
        for (int k = 0; k < blockFloats; k += 8, w += 24)
        {
            const auto b = butterflyAt<inverse> (group + k, blockFloats, w);
            for (int q = 0; q < 4; ++q)
                storeQuad (group + k + q * blockFloats, b[q]);
        }
    }
}

// The final pass of span n/4 from quad-split `data` into interleaved `dst`. Each
// step reads all four blocks before writing, so dst may be data itself.
template <bool inverse, class Access>
void lastPass (const float* data, float* dst, int n, const float* twiddles)
{
    const int blockFloats = n / 2;
    const float* w = twiddles;
    for (int k = 0; k < blockFloats; k += 8, w += 24)
    {
        const auto b = butterflyAt<inverse> (data + k, blockFloats, w);
        for (int q = 0; q < 4; ++q)
            storeInterleaved<Access> (dst + k + q * blockFloats, b[q]);
    }
}

} // namespace Radix4
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
