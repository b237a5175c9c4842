// Built for the SSSE3 instruction set (fft/CMakeLists.txt): run only behind its column and
// the columns of the classes that lend its routines (SSE4.1, Atom).

#include "fft/sse/SseRadix4.h"

#include "fft/Align.h"
#include "fft/kernels/Radix4Passes.h"

namespace Quellmark::Fft
{
namespace
{
using namespace Radix4;

// The stages of span 4 to 256 run on blocks of this many values (16 KB) when n is larger.
constexpr int cacheBlockValues = 2048;
// Floats of the twiddle blocks of the spans 4 to 256, which each cache block reads again.
constexpr int blockedTwiddleFloats = 6 * (4 + 16 + 64 + 256);

inline Quad operator+ (Quad a, Quad b) { return { _mm_add_ps (a.re, b.re), _mm_add_ps (a.im, b.im) }; }
inline Quad operator- (Quad a, Quad b) { return { _mm_sub_ps (a.re, b.re), _mm_sub_ps (a.im, b.im) }; }

// The 4-point DFTs of the values r and r + 1 (r even) over the four quarters of src: A = x[r],
// B = x[r + n/2], C = x[r + n/4], D = x[r + 3n/4], as the first radix-4 stage takes them.
template <bool inverse, class Access>
inline void pairDft4 (const float* src, int n, int32_t r, Quad& atR, Quad& atNext)
{
    const float* x = src + 2 * int64_t (r);
    dft4Columns<inverse> (Access::load (x), Access::load (x + n / 2), Access::load (x + n), Access::load (x + 3 * (n / 2)),
                          atR, atNext);
}

// Two runs of four bit-reversed values at p (A, B, C, D each) as two quads of 4-point DFTs.
template <bool inverse, class Access>
inline void runDft4 (const float* p, Quad& first, Quad& second)
{
    const __m128 e0 = Access::load (p), e1 = Access::load (p + 4);
    const __m128 e2 = Access::load (p + 8), e3 = Access::load (p + 12);
    dft4Columns<inverse> (_mm_movelh_ps (e0, e2), _mm_movelh_ps (e1, e3), _mm_movehl_ps (e2, e0), _mm_movehl_ps (e3, e1),
                          first, second);
}

inline void storeQuads (float* p, const Quad& q0, const Quad& q1, const Quad& q2, const Quad& q3)
{
    storeQuad (p, q0);
    storeQuad (p + 8, q1);
    storeQuad (p + 16, q2);
    storeQuad (p + 24, q3);
}

// The 16-point direct kernel's first stage alone: quad q of the area gets the 4-point DFT at
// r = rev(q) of two bits.
template <bool inverse, class Access>
void firstStageOfSixteen (const float* src, float* area)
{
    Quad q0, q1, q2, q3;
    pairDft4<inverse, Access> (src, 16, 0, q0, q2);
    pairDft4<inverse, Access> (src, 16, 2, q1, q3);
    storeQuads (area, q0, q1, q2, q3);
}

// The first stage with the bit reversal, and the stage of span 4 on its results (n >= 32).
// Quad q of the area holds the 4-point DFT at r = rev(q) of m - 2 bits: table entry 4j is
// 2 rev(j) of m - 4 bits, the r of the quads 2j, 2j + 1, n/8 + 2j and n/8 + 2j + 1 being that
// entry, entry + n/8, entry + 1 and entry + n/8 + 1. Two such j give the four quads of a span-4
// group in each half of the area.
template <bool inverse, class Access>
void firstStages (const float* src, float* area, int n, const int32_t* table, const float* twiddles)
{
    const int eighth = n / 8;
    for (int i = 0; i < n / 32; ++i)
    {
        const int32_t r0 = table[8 * i], r1 = table[8 * i + 4];
        Quad front[4], back[4];
        pairDft4<inverse, Access> (src, n, r0, front[0], back[0]);
        pairDft4<inverse, Access> (src, n, r0 + eighth, front[1], back[1]);
        pairDft4<inverse, Access> (src, n, r1, front[2], back[2]);
        pairDft4<inverse, Access> (src, n, r1 + eighth, front[3], back[3]);
        radix4<inverse> (front[0], front[1], front[2], front[3], twiddles);
        radix4<inverse> (back[0], back[1], back[2], back[3], twiddles);
        storeQuads (area + 32 * i, front[0], front[1], front[2], front[3]);
        storeQuads (area + n + 32 * i, back[0], back[1], back[2], back[3]);
    }
}

// The block kernels' first pass on `values` bit-reversed values from data into the area:
// 4-point DFTs of every run of four, then the stage of span 4.
template <bool inverse, class Access>
void firstStagesInOrder (const float* data, float* area, int values, const float* twiddles)
{
    for (int64_t i = 0; i < 2 * int64_t (values); i += 32)
    {
        Quad q0, q1, q2, q3;
        runDft4<inverse, Access> (data + i, q0, q1);
        runDft4<inverse, Access> (data + i + 16, q2, q3);
        radix4<inverse> (q0, q1, q2, q3, twiddles);
        storeQuads (area + i, q0, q1, q2, q3);
    }
}

// The stages of span 16, 64 and 256 on one cache block, from the span-16 twiddle block.
template <bool inverse>
void blockStages (float* block, const float* twiddles)
{
    for (int span = 16; span <= 256; span *= 4)
    {
        middlePass<inverse> (block, span, cacheBlockValues / (4 * span), twiddles);
        twiddles += 6 * span;
    }
}

// How the closing stage writes a quad: interleaved or as it is, aligned or not.
template <class Access>
struct InterleavedQuads
{
    static void store (float* p, Quad q) { storeInterleaved<Access> (p, q); }
};

template <class Access>
struct SplitQuads
{
    static void store (float* p, Quad q)
    {
        Access::store (p, q.re);
        Access::store (p + 4, q.im);
    }
};

// The closing radix-4 stage of span n/4 from the area into dst; every quad is read before the
// results at its place are written, so dst may be the area.
template <bool inverse, class Store>
void closingRadix4 (const float* area, float* dst, int n, const float* twiddles)
{
    const int blockFloats = n / 2;
    for (int k = 0; k < blockFloats; k += 8, twiddles += 24)
    {
        const auto b = butterflyAt<inverse> (area + k, blockFloats, twiddles);
        for (int q = 0; q < 4; ++q)
            Store::store (dst + k + q * blockFloats, b[q]);
    }
}

// The closing radix-2 stage of span n/2: t = v[k + n/2] W^k, v[k] + t and v[k] - t.
template <bool inverse, class Store>
void closingRadix2 (const float* area, float* dst, int n, const float* twiddles)
{
    for (int k = 0; k < n; k += 8, twiddles += 8)
    {
        const Quad a = loadQuad (area + k);
        const Quad t = rotate<inverse> (loadQuad (area + n + k), _mm_load_ps (twiddles), _mm_load_ps (twiddles + 4));
        Store::store (dst + k, a + t);
        Store::store (dst + n + k, a - t);
    }
}

// The last radix-4 stage of an odd m (span n/8) and the closing radix-2 stage at once, one pass
// fewer over the area: the two groups' results at k + qL meet at once with the radix-2
// twiddles of k + qL.
template <bool inverse, class Store>
void closingRadix4And2 (const float* area, float* dst, int n, const float* radix4Twiddles, const float* radix2Twiddles)
{
    const int spanFloats = n / 4, halfFloats = n;
    for (int k = 0; k < spanFloats; k += 8, radix4Twiddles += 24)
    {
        const auto low = butterflyAt<inverse> (area + k, spanFloats, radix4Twiddles);
        const auto high = butterflyAt<inverse> (area + halfFloats + k, spanFloats, radix4Twiddles);
        for (int q = 0; q < 4; ++q)
        {
            const float* w = radix2Twiddles + k + q * spanFloats;
            const Quad t = rotate<inverse> (high[size_t (q)], _mm_load_ps (w), _mm_load_ps (w + 4));
            Store::store (dst + k + q * spanFloats, low[size_t (q)] + t);
            Store::store (dst + halfFloats + k + q * spanFloats, low[size_t (q)] - t);
        }
    }
}

// The radix-4 stages from `span` on over the whole area and the closing stage into dst.
template <bool inverse, class Store>
void lastStages (float* area, float* dst, int n, int span, const float* twiddles)
{
    for (; 4 * span < n && 8 * span != n; span *= 4)
    {
        middlePass<inverse> (area, span, n / (4 * span), twiddles);
        twiddles += 6 * span;
    }
    if (4 * span == n)
        closingRadix4<inverse, Store> (area, dst, n, twiddles);
    else if (8 * span == n)
        closingRadix4And2<inverse, Store> (area, dst, n, twiddles, twiddles + 6 * span);
    else
        closingRadix2<inverse, Store> (area, dst, n, twiddles);
}

template <bool inverse, class Access>
void transformFrom (const float* src, float* dst, float* area, int n, const float* twiddles, const int32_t* table)
{
    int span = 4;
    if (n == 16)
        firstStageOfSixteen<inverse, Access> (src, area);
    else
    {
        firstStages<inverse, Access> (src, area, n, table, twiddles);
        twiddles += 24;
        span = 16;
        if (n > cacheBlockValues)
        {
            for (int64_t b = 0; b < n; b += cacheBlockValues)
                blockStages<inverse> (area + 2 * b, twiddles);
            twiddles += blockedTwiddleFloats - 24;
            span = 1024;
        }
    }
    if (isAligned16 (dst))
        lastStages<inverse, InterleavedQuads<AlignedAccess>> (area, dst, n, span, twiddles);
    else
        lastStages<inverse, InterleavedQuads<UnalignedAccess>> (area, dst, n, span, twiddles);
}

template <bool inverse>
void transform (const float* src, float* dst, int n, const float* twiddles, const int32_t* table, float* work)
{
    float* const area = (src != dst && isAligned16 (dst)) ? dst : work;
    if (isAligned16 (src))
        transformFrom<inverse, AlignedAccess> (src, dst, area, n, twiddles, table);
    else
        transformFrom<inverse, UnalignedAccess> (src, dst, area, n, twiddles, table);
}

template <bool inverse, class Access>
void transformBlockThrough (float* data, float* area, int n, const float* twiddles, int interleaveOutput)
{
    int span = 16;
    if (n > cacheBlockValues)
    {
        // Data and area advance together, block by block.
        for (int64_t b = 0; b < n; b += cacheBlockValues)
        {
            firstStagesInOrder<inverse, Access> (data + 2 * b, area + 2 * b, cacheBlockValues, twiddles);
            blockStages<inverse> (area + 2 * b, twiddles + 24);
        }
        twiddles += blockedTwiddleFloats;
        span = 1024;
    }
    else
    {
        firstStagesInOrder<inverse, Access> (data, area, n, twiddles);
        twiddles += 24;
    }
    if (interleaveOutput == 1)
        lastStages<inverse, InterleavedQuads<Access>> (area, data, n, span, twiddles);
    else
        lastStages<inverse, SplitQuads<Access>> (area, data, n, span, twiddles);
}

template <bool inverse>
void transformBlock (float* data, int n, const float* twiddles, float* work, int interleaveOutput)
{
    if (isAligned16 (data))
        transformBlockThrough<inverse, AlignedAccess> (data, data, n, twiddles, interleaveOutput);
    else
        transformBlockThrough<inverse, UnalignedAccess> (data, work, n, twiddles, interleaveOutput);
}
} // namespace

void cfftRadix4Forward_SSSE3 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                              float* work)
{
    transform<false> (src, dst, n, twiddles, bitReversalTable, work);
}

void cfftRadix4Inverse_SSSE3 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                              float* work)
{
    transform<true> (src, dst, n, twiddles, bitReversalTable, work);
}

void cfftRadix4ForwardBlock_SSSE3 (float* data, int n, const float* twiddles, float* work, int interleaveOutput)
{
    transformBlock<false> (data, n, twiddles, work, interleaveOutput);
}

void cfftRadix4InverseBlock_SSSE3 (float* data, int n, const float* twiddles, float* work, int interleaveOutput)
{
    transformBlock<true> (data, n, twiddles, work, interleaveOutput);
}

} // namespace Quellmark::Fft
