#include "fft/kernels/Radix4Kernels.h"

#include "fft/Align.h"
#include "fft/kernels/Radix4Passes.h"

namespace Quellmark::Fft
{
namespace
{
using namespace Radix4;

// The 4-point DFTs of elements p and p + 1 (p = table entry, an even position) over
// the four quarters of src, with one 128-bit load per quarter.
template <bool inverse, class Access>
inline void pairDft4 (const float* src, int n, int32_t p, Quad& even, Quad& odd)
{
    const float* x = src + 2 * p;
    dft4Columns<inverse> (Access::load (x), Access::load (x + n / 2), Access::load (x + n), Access::load (x + 3 * n / 2),
                          even, odd);
}

// Pair form: entry 2j gives the groups j of the first and the second half.
template <bool inverse, class Access>
void firstPassPairs (const float* src, float* area, int n, const int32_t* table)
{
    for (int j = 0; j < n / 8; ++j)
    {
        Quad first, second;
        pairDft4<inverse, Access> (src, n, table[2 * j], first, second);
        storeQuad (area + 8 * j, first);
        storeQuad (area + n + 8 * j, second);
    }
}

// Pair form for odd h: groups 2i and 2i + 1 of each half then go through the
// radix-2 stage, leaving 8-point transforms.
template <bool inverse, class Access>
void firstPassPairsRadix2 (const float* src, float* area, int n, const int32_t* table)
{
    for (int i = 0; i < n / 16; ++i)
    {
        Quad first0, second0, first1, second1;
        pairDft4<inverse, Access> (src, n, table[4 * i], first0, second0);
        pairDft4<inverse, Access> (src, n, table[4 * i + 2], first1, second1);
        radix2Eighth<inverse> (first0, first1);
        radix2Eighth<inverse> (second0, second1);
        storeQuad (area + 16 * i, first0);
        storeQuad (area + 16 * i + 8, first1);
        storeQuad (area + n + 16 * i, second0);
        storeQuad (area + n + 16 * i + 8, second1);
    }
}

// The 4-point DFTs of the two single elements at table entries e[0] and e[1]
// (float offsets), gathered with 64-bit loads.
template <bool inverse>
inline void gatherDft4 (const float* src, int n, const int32_t* e, Quad& first, Quad& second)
{
    __m128 x[4];
    for (int m = 0; m < 4; ++m)
    {
        const float* quarter = src + m * (n / 2);
        const __m128 low = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (quarter + e[0]));
        x[m] = _mm_loadh_pi (low, reinterpret_cast<const __m64*> (quarter + e[1]));
    }
    dft4Columns<inverse> (x[0], x[1], x[2], x[3], first, second);
}

// 16-point form for the largest even h: four 4-point DFTs and the span-4 butterfly
// with the first twiddle block give 16 finished positions per step.
template <bool inverse>
void firstPassSixteen (const float* src, float* area, int n, const int32_t* table, const float* twiddles)
{
    for (int i = 0; i < n / 16; ++i)
    {
        Quad b0, b1, b2, b3;
        gatherDft4<inverse> (src, n, table + 4 * i, b0, b1);
        gatherDft4<inverse> (src, n, table + 4 * i + 2, b2, b3);
        radix4<inverse> (b0, b1, b2, b3, twiddles);
        storeQuad (area + 32 * i, b0);
        storeQuad (area + 32 * i + 8, b1);
        storeQuad (area + 32 * i + 16, b2);
        storeQuad (area + 32 * i + 24, b3);
    }
}

// The first pass into the work area; returns the span it leaves and moves
// `twiddles` past any block it used.
template <bool inverse, class Access>
int firstPass (const float* src, float* area, int n, const int32_t* table, const float*& twiddles)
{
    if ((n & 0x55555555) == 0)
    {
        firstPassPairsRadix2<inverse, Access> (src, area, n, table);
        return 8;
    }
    if (n >= 16384)
    {
        firstPassSixteen<inverse> (src, area, n, table, twiddles);
        twiddles += 24;
        return 16;
    }
    firstPassPairs<inverse, Access> (src, area, n, table);
    return 4;
}

// The 4-point DFTs of the even and the odd elements, joined by the radix-2 stage.
template <bool inverse>
void direct8 (const float* src, float* dst)
{
    Quad even, odd;
    pairDft4<inverse, UnalignedAccess> (src, 8, 0, even, odd);
    radix2Eighth<inverse> (even, odd);
    storeInterleaved<UnalignedAccess> (dst, even);
    storeInterleaved<UnalignedAccess> (dst + 8, odd);
}

template <bool inverse>
void transform (const float* src, float* dst, int n, const float* twiddles, const int32_t* table, float* work)
{
    if (n == 8)
        return direct8<inverse> (src, dst);

    // An aligned dst that is not also the source can hold the intermediate passes.
    float* const area = (src != dst && isAligned16 (dst)) ? dst : work;
    int span = isAligned16 (src) ? firstPass<inverse, AlignedAccess> (src, area, n, table, twiddles)
                                 : firstPass<inverse, UnalignedAccess> (src, area, n, table, twiddles);
    for (; 4 * span < n; span *= 4)
    {
        middlePass<inverse> (area, span, n / (4 * span), twiddles);
        twiddles += 6 * span; // span/4 entries of 24 floats
    }
    if (isAligned16 (dst))
        lastPass<inverse, AlignedAccess> (area, dst, n, twiddles);
    else
        lastPass<inverse, UnalignedAccess> (area, dst, n, twiddles);
}
} // namespace

void cfftRadix4Forward_SSE2 (const float* src, float* dst, int n, const float* twiddles,
                             const int32_t* bitReversalTable, float* work)
{
    transform<false> (src, dst, n, twiddles, bitReversalTable, work);
}

void cfftRadix4Inverse_SSE2 (const float* src, float* dst, int n, const float* twiddles,
                             const int32_t* bitReversalTable, float* work)
{
    transform<true> (src, dst, n, twiddles, bitReversalTable, work);
}

} // namespace Quellmark::Fft
