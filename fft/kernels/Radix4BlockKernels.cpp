#include "fft/kernels/Radix4Kernels.h"

#include "fft/Align.h"
#include "fft/kernels/Radix4Passes.h"

namespace Quellmark::Fft
{
namespace
{
using namespace Radix4;

// Two 4-point DFTs from eight consecutive bit-reversed elements: each run of four holds
// x0, x2, x1, x3 of one DFT. The same operations per element as the natural-order
// kernels' first pass, so both give the same bits.
template <bool inverse, class Access>
inline void dft4Runs (const float* p, Quad& first, Quad& second)
{
    const __m128 e0 = Access::load (p), e1 = Access::load (p + 4);
    const __m128 e2 = Access::load (p + 8), e3 = Access::load (p + 12);
    dft4Columns<inverse> (_mm_movelh_ps (e0, e2), _mm_movelh_ps (e1, e3), _mm_movehl_ps (e2, e0),
                          _mm_movehl_ps (e3, e1), first, second);
}

// Sixteen elements a step, from data into the area (possibly data itself): four 4-point
// DFTs, then the radix-2 stage on groups 0+1 and 2+3 (odd log2 n) or the span-4 butterfly
// with the first twiddle block (even log2 n). Returns the span it leaves and moves
// `twiddles` past any block it used.
template <bool inverse, class Access>
int firstPass (const float* data, float* area, int n, const float*& twiddles)
{
    const bool oddOrder = (n & 0x55555555) == 0;
    for (int64_t i = 0; i < 2 * int64_t (n); i += 32)
    {
        Quad g0, g1, g2, g3;
        dft4Runs<inverse, Access> (data + i, g0, g1);
        dft4Runs<inverse, Access> (data + i + 16, g2, g3);
        if (oddOrder)
        {
            radix2Eighth<inverse> (g0, g1);
            radix2Eighth<inverse> (g2, g3);
        }
        else
            radix4<inverse> (g0, g1, g2, g3, twiddles);
        storeQuad (area + i, g0);
        storeQuad (area + i + 8, g1);
        storeQuad (area + i + 16, g2);
        storeQuad (area + i + 24, g3);
    }
    if (oddOrder)
        return 8;
    twiddles += 24;
    return 16;
}

// The final pass of span n/4 that keeps quad-split layout; each step reads all four
// blocks before writing, so dst may be the area itself.
template <bool inverse, class Access>
void lastPassQuads (const float* area, float* dst, int n, const float* twiddles)
{
    const int blockFloats = n / 2;
    const float* w = twiddles;
    for (int k = 0; k < blockFloats; k += 8, w += 24)
    {
        const auto b = butterflyAt<inverse> (area + k, blockFloats, w);
        for (int q = 0; q < 4; ++q)
        {
            Access::store (dst + k + q * blockFloats, b[q].re);
            Access::store (dst + k + q * blockFloats + 4, b[q].im);
        }
    }
}

template <bool inverse, class Access>
void runPasses (float* data, int n, const float* twiddles, float* area, int interleaveOutput)
{
    int span = firstPass<inverse, Access> (data, area, n, twiddles);
    for (; 4 * span < n; span *= 4)
    {
        middlePass<inverse> (area, span, n / (4 * span), twiddles);
        twiddles += 6 * span;
    }
    if (interleaveOutput == 1)
        lastPass<inverse, Access> (area, data, n, twiddles);
    else
        lastPassQuads<inverse, Access> (area, data, n, twiddles);
}

template <bool inverse>
void transformBlock (float* data, int n, const float* twiddles, float* work, int interleaveOutput)
{
    if (isAligned16 (data))
        runPasses<inverse, AlignedAccess> (data, n, twiddles, data, interleaveOutput);
    else
        runPasses<inverse, UnalignedAccess> (data, n, twiddles, work, interleaveOutput);
}
} // namespace

void cfftRadix4ForwardBlock_SSE2 (float* data, int n, const float* twiddles, float* work, int interleaveOutput)
{
    transformBlock<false> (data, n, twiddles, work, interleaveOutput);
}

void cfftRadix4InverseBlock_SSE2 (float* data, int n, const float* twiddles, float* work, int interleaveOutput)
{
    transformBlock<true> (data, n, twiddles, work, interleaveOutput);
}

} // namespace Quellmark::Fft
