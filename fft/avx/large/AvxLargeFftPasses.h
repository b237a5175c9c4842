#pragma once

// The bodies of the tile passes of the AVX and AVX2 tiled path (AvxLargeFft.h): one radix-4
// pass in place over a gathered tile in split-octet order. `fused` gives the AVX2 forms (each
// product with a twiddle's real part fused into its sum), `inverse` the conjugate twiddles and
// the opposite turns. Each instruction set keeps its own copy (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/AvxRadix4Passes.h"
#include "fft/kernels/SmallKernels.h"

#include <immintrin.h>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxLargeFft
{

using AvxRadix4::Octet;

// W^x and W^2x of eight positions.
struct HalfTwiddles
{
    __m256 re0, im0, re1, im1;
};

// The stored twiddles of the first half of the span, or those of the second half derived from
// them: W^2x turned by -i (exact) and W^x turned by e^(-i pi/4), each sum and product rounded.
template <bool secondHalf>
inline HalfTwiddles halfTwiddlesAt (const float* t)
{
    const HalfTwiddles stored { _mm256_load_ps (t), _mm256_load_ps (t + 8), _mm256_load_ps (t + 16),
                                _mm256_load_ps (t + 24) };
    if constexpr (! secondHalf)
        return stored;
    const __m256 c = _mm256_set1_ps (SmallKernelConstants::c4);
    const __m256 signs = _mm256_set1_ps (-0.0f);
    return { _mm256_mul_ps (_mm256_add_ps (stored.re0, stored.im0), c), _mm256_mul_ps (_mm256_sub_ps (stored.im0, stored.re0), c),
             stored.im1, _mm256_xor_ps (stored.re1, signs) };
}

// x2 W^x + x3 W^3x formed as (x2 + x3 W^2x) W^x: W^3x is never stored.
template <bool fused, bool inverse>
inline void lastPassButterfly (Octet& x0, Octet& x1, Octet& x2, Octet& x3, const HalfTwiddles& w)
{
    using AvxRadix4::rotate;
    const Octet b1 = rotate<fused, inverse> (x1, w.re1, w.im1);
    const Octet y = rotate<fused, inverse> (x3, w.re1, w.im1);
    const Octet s = rotate<fused, inverse> (x2 + y, w.re0, w.im0);
    const Octet t = rotate<fused, inverse> (x2 - y, w.re0, w.im0);
    const Octet sum = x0 + b1, difference = x0 - b1;
    x0 = sum + s;
    x2 = sum - s;
    const Octet minusI = { _mm256_add_ps (difference.re, t.im), _mm256_sub_ps (difference.im, t.re) };
    const Octet plusI = { _mm256_sub_ps (difference.re, t.im), _mm256_add_ps (difference.im, t.re) };
    x1 = inverse ? plusI : minusI;
    x3 = inverse ? minusI : plusI;
}

// One half of the last pass over a tile of 4u values; both halves read the table from its
// start, 128 bytes an octet.
template <bool fused, bool inverse, bool secondHalf>
void lastPassHalf (float* tile, int u, const float* twiddles)
{
    const int quarter = 2 * u; // floats
    float* const start = tile + (secondHalf ? u : 0);
    const float* t = twiddles;
    for (int j = 0; j < u / 2; j += 8, t += 32)
    {
        float* p = start + 2 * j;
        Octet x0 = AvxRadix4::loadOctet (p), x1 = AvxRadix4::loadOctet (p + quarter),
              x2 = AvxRadix4::loadOctet (p + 2 * quarter), x3 = AvxRadix4::loadOctet (p + 3 * quarter);
        lastPassButterfly<fused, inverse> (x0, x1, x2, x3, halfTwiddlesAt<secondHalf> (t));
        AvxRadix4::storeOctet (p, x0);
        AvxRadix4::storeOctet (p + quarter, x1);
        AvxRadix4::storeOctet (p + 2 * quarter, x2);
        AvxRadix4::storeOctet (p + 3 * quarter, x3);
    }
}

// groups > 1: the radix-4 path's pass, W^x, W^2x and W^3x stored for every octet and re-read
// for every group. One group: the last pass of a level.
template <bool fused, bool inverse>
void tilePass (float* tile, int u, int groups, const float* twiddles)
{
    if (groups > 1)
        return AvxRadix4::radix4Pass<fused, inverse> (tile, twiddles, u, groups);
    lastPassHalf<fused, inverse, false> (tile, u, twiddles);
    lastPassHalf<fused, inverse, true> (tile, u, twiddles);
}

} // namespace AvxLargeFft
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
