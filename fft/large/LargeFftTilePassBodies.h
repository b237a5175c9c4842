#pragma once

// The combining passes of the tiled path (LargeFft.h) as templates, so that the baseline and
// the SSSE3 and Atom classes build the same arithmetic for their own instruction sets. Every
// product and sum is formed in the same order in every instance: the classes' passes give
// the same bits from the same tile and table. `halvesTogether` runs the last pass's two
// halves in one loop, each twiddle entry loaded once for both (a schedule for cores that
// execute in order); it changes no value.

#include "fft/InstructionSetNamespace.h"
#include "fft/kernels/Radix4Passes.h"

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace LargeFftTilePass
{
using namespace Radix4;

// cos(pi/4) rounded to the nearest float (0x3F3504F3).
constexpr float eighthTurn = 0x1.6a09e6p-1f;

inline Quad operator+ (Quad a, Quad b) { return { _mm_add_ps (a.re, b.re), _mm_add_ps (a.im, b.im) }; }
inline Quad operator- (Quad a, Quad b) { return { _mm_sub_ps (a.re, b.re), _mm_sub_ps (a.im, b.im) }; }

// x * (-i w), or x * conj(-i w) for the inverse, with c and s the cos and -sin of w.
template <bool inverse>
inline Quad rotateMinusI (Quad x, __m128 c, __m128 s)
{
    if constexpr (inverse)
        return { _mm_sub_ps (_mm_mul_ps (x.re, s), _mm_mul_ps (x.im, c)),
                 _mm_add_ps (_mm_mul_ps (x.im, s), _mm_mul_ps (x.re, c)) };
    else
        return { _mm_add_ps (_mm_mul_ps (x.re, s), _mm_mul_ps (x.im, c)),
                 _mm_sub_ps (_mm_mul_ps (x.im, s), _mm_mul_ps (x.re, c)) };
}

// The last pass's butterfly from u = W^K and the product with v = W^2K:
// x2 W^K + x3 W^3K is formed as (x2 + x3 v) u, so W^3K is never needed.
template <bool inverse, class TimesV>
inline void halvedButterfly (Quad& x0, Quad& x1, Quad& x2, Quad& x3, __m128 uc, __m128 us, TimesV timesV)
{
    const Quad c = timesV (x3);
    const Quad et = rotate<inverse> (x2 + c, uc, us);
    const Quad ft = rotate<inverse> (x2 - c, uc, us);
    const Quad g = timesV (x1);
    const Quad sum = x0 + g, dif = x0 - g;
    x0 = sum + et;
    x2 = sum - et;
    // dif -+ i ft
    Quad y1 = { _mm_add_ps (dif.re, ft.im), _mm_sub_ps (dif.im, ft.re) };
    Quad y3 = { _mm_sub_ps (dif.re, ft.im), _mm_add_ps (dif.im, ft.re) };
    if constexpr (inverse)
        std::swap (y1, y3);
    x1 = y1;
    x3 = y3;
}

// The last pass's butterfly at p with the stored entry (first half of the span) or with
// the entry turned by e^(-i pi/4) (second half).
template <bool inverse, bool secondHalf>
inline void lastPassButterfly (float* p, int blockFloats, __m128 uc, __m128 us, __m128 vc, __m128 vs)
{
    Quad x0 = loadQuad (p), x1 = loadQuad (p + blockFloats), x2 = loadQuad (p + 2 * blockFloats),
         x3 = loadQuad (p + 3 * blockFloats);
    if constexpr (secondHalf)
    {
        const __m128 turn = _mm_set1_ps (eighthTurn);
        const __m128 c = _mm_mul_ps (_mm_add_ps (uc, us), turn);
        us = _mm_mul_ps (_mm_sub_ps (us, uc), turn);
        uc = c;
        halvedButterfly<inverse> (x0, x1, x2, x3, uc, us, [&] (Quad x) { return rotateMinusI<inverse> (x, vc, vs); });
    }
    else
        halvedButterfly<inverse> (x0, x1, x2, x3, uc, us, [&] (Quad x) { return rotate<inverse> (x, vc, vs); });
    storeQuad (p, x0);
    storeQuad (p + blockFloats, x1);
    storeQuad (p + 2 * blockFloats, x2);
    storeQuad (p + 3 * blockFloats, x3);
}

// One half of the last pass: positions [0, span/2) with the stored twiddles, or
// [span/2, span) with the same entries turned.
template <bool inverse, bool secondHalf>
void lastPassHalf (float* tile, int span, const float* twiddles)
{
    float* const start = tile + (secondHalf ? span : 0);
    const float* w = twiddles;
    for (int k = 0; k < span; k += 8, w += 16)
        lastPassButterfly<inverse, secondHalf> (start + k, 2 * span, _mm_load_ps (w), _mm_load_ps (w + 4),
                                                _mm_load_ps (w + 8), _mm_load_ps (w + 12));
}

// Both halves of the last pass in one loop, each entry loaded once.
template <bool inverse>
void lastPassBothHalves (float* tile, int span, const float* twiddles)
{
    const float* w = twiddles;
    for (int k = 0; k < span; k += 8, w += 16)
    {
        const __m128 uc = _mm_load_ps (w), us = _mm_load_ps (w + 4);
        const __m128 vc = _mm_load_ps (w + 8), vs = _mm_load_ps (w + 12);
        lastPassButterfly<inverse, false> (tile + k, 2 * span, uc, us, vc, vs);
        lastPassButterfly<inverse, true> (tile + span + k, 2 * span, uc, us, vc, vs);
    }
}

// One combining pass (LargeFft.h).
template <bool inverse, bool halvesTogether>
void tilePass (float* tile, int span, int groups, const float* twiddles)
{
    if (groups > 1)
        return middlePass<inverse> (tile, span, groups, twiddles);
    if constexpr (halvesTogether)
        return lastPassBothHalves<inverse> (tile, span, twiddles);
    lastPassHalf<inverse, false> (tile, span, twiddles);
    lastPassHalf<inverse, true> (tile, span, twiddles);
}

} // namespace LargeFftTilePass
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
