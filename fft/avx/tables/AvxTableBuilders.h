#pragma once

// The bodies of the AVX and AVX2 table builders (AvxTables.h). Both classes write the same
// tables; `fused` selects the AVX2 member's one fused multiply-add (0.5 - 0.5 s in double,
// which gives the same value since 0.5 s is exact). Each instruction set keeps its own copy.

#include "fft/Align.h"
#include "fft/InstructionSetNamespace.h"
#include "fft/RealFftSpec.h"
#include "fft/avx/AvxArithmetic.h"
#include "fft/avx/tables/AvxTables.h"
#include "fft/tables/QuarterWave.h"
#include "fft/tables/SineTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxTables
{

using QuarterWave = SteppedQuarterWave;

inline float* sineTable (int order, float* out)
{
    const int64_t n = int64_t (1) << order;
    const int64_t quarter = n / 4;
    if (order <= quarterWaveSineOrder)
    {
        const int64_t step = int64_t (1) << (quarterWaveSineOrder - order);
        for (int64_t j = 0; j < quarter; ++j)
            out[j] = quarterWaveSineTable[j * step];
        out[quarter] = 1.0f;
    }
    else
    {
        // Sine up to the eighth wave, cosine of the mirrored angle above it.
        const double x = 6.283185307179586 / (double) n;
        for (int64_t j = 0; j <= n / 8; ++j)
            out[j] = (float) std::sin ((double) j * x);
        for (int64_t j = n / 8 + 1; j <= quarter; ++j)
            out[j] = (float) std::cos ((double) (quarter - j) * x);
    }
    return alignUp64 (out + quarter + 1);
}

// Entries for k = 1..count in pair-swapped order: position 2p holds k = 2p + 2.
template <typename Entry>
inline float* writePairSwapped (int64_t count, float* out, Entry entry)
{
    for (int64_t p = 0; p < count / 2; ++p)
    {
        entry (2 * p + 2, out + 4 * p);
        entry (2 * p + 1, out + 4 * p + 2);
    }
    return out + 2 * count;
}

// W_N^m for 0 <= m <= N/4 as (cos, -sin).
inline void writeRoot (const QuarterWave& wave, int64_t m, float* entry)
{
    entry[0] = wave.at (wave.quarter - m);
    entry[1] = 0.0f - wave.at (m);
}

// From 2^18 on: 1024 fine entries W_N^m (m = 1..1024) pair-swapped, then N/4096 coarse
// entries W_N^(1024 M) in natural order; the same in both directions.
inline float* twoLevelSplitTable (int order, const QuarterWave& wave, float* out)
{
    float* coarse = writePairSwapped (1024, out, [&wave] (int64_t m, float* entry) { writeRoot (wave, m, entry); });
    const int64_t blocks = (int64_t (1) << order) / 4096;
    for (int64_t block = 0; block < blocks; ++block)
        writeRoot (wave, 1024 * block, coarse + 2 * block);
    return alignUp64 (coarse + 2 * blocks);
}

template <bool fused>
inline double halfMinusHalfOf (double s)
{
    static_assert (! fused || AvxMath::canFuse, "fused forms need FMA");
#if defined(__FMA__)
    if constexpr (fused)
        return std::fma (-0.5, s, 0.5);
#endif
    return 0.5 - 0.5 * s;
}

template <bool fused>
inline float* splitTwiddlesForward (int order, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, order);
    if (order >= avxFirstTwoLevelSplitOrder)
        return twoLevelSplitTable (order, wave, out);
    float* end = writePairSwapped (wave.quarter, out, [&wave] (int64_t k, float* entry) {
        entry[0] = 0.5f * wave.at (wave.quarter - k);
        entry[1] = (float) halfMinusHalfOf<fused> ((double) wave.at (k));
    });
    return alignUp64 (end);
}

inline float* splitTwiddlesInverse (int order, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, order);
    if (order >= avxFirstTwoLevelSplitOrder)
        return twoLevelSplitTable (order, wave, out);
    return alignUp64 (writePairSwapped (wave.quarter, out, [&wave] (int64_t k, float* entry) { writeRoot (wave, k, entry); }));
}

// A reversed counter that runs alongside i = 1, 2, .. below 2^bits: add the top bit and
// carry downwards; after each step it holds rev(i) of `bits` bits.
class ReversedCounter
{
public:
    explicit ReversedCounter (int bits) : top (bits > 0 ? int32_t (1) << (bits - 1) : 0) {}

    int32_t next()
    {
        int32_t bit = top;
        while (bit <= reversed)
        {
            reversed -= bit;
            bit >>= 1;
        }
        reversed += bit;
        return reversed;
    }

private:
    int32_t top, reversed = 0;
};

inline int32_t* bitReversalTable (int h, int32_t* out)
{
    if (h < 2)
        return out;
    const int32_t count = int32_t (1) << (h - 2);
    ReversedCounter counter (h - 2);
    out[0] = 0;
    for (int32_t i = 1; i < count; ++i)
        out[i] = 2 * counter.next();
    out[count] = 0;
    return alignUp64 (out + count + 1);
}

// One stage of length L = 2^l: groups of `width` j, six runs each.
inline float* writeRadix4Stage (int l, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, l);
    const int64_t width = l == 4 ? 4 : 8;
    for (int64_t j0 = 0; j0 < wave.quarter; j0 += width, out += 6 * width)
        for (int64_t lane = 0; lane < width; ++lane)
            for (int64_t multiple = 1; multiple <= 3; ++multiple)
            {
                const auto root = wave.root (multiple * (j0 + lane));
                out[(2 * multiple - 2) * width + lane] = root.cos;
                out[(2 * multiple - 1) * width + lane] = root.minusSin;
            }
    return out;
}

inline float* radix4Twiddles (int k, const float* sine, int sineOrder, float* out)
{
    if (k <= 3)
        return out;
    float* stage = out;
    for (int l = (k % 2 == 0) ? 4 : 5; l <= k; l += 2)
        stage = writeRadix4Stage (l, sine, sineOrder, stage);
    return alignUp64 (out + 2 * (int64_t (1) << k));
}

// The in-tile part for 2^k values, seen as 2^(k-2) groups of four: the pairs (4i, 4 rev(i))
// from the front, the self-reversed groups from the back, each list ended by a 0.
inline int32_t* blockBitReversalTail (int k, int32_t* out)
{
    if (k < 2)
        return out;
    const int32_t groups = int32_t (1) << (k - 2);
    ReversedCounter counter (k - 2);
    int32_t* pair = out;
    int32_t* self = out + groups - 1;
    for (int32_t i = 1; i < groups; ++i)
    {
        const int32_t partner = counter.next();
        if (i < partner)
        {
            *pair++ = 4 * i;
            *pair++ = 4 * partner;
        }
        else if (i == partner)
            *self-- = 4 * i;
    }
    *pair = 0;
    out[groups] = 0;
    return alignUp64 (out + groups + 1);
}

inline int32_t* blockBitReversalTable (int h, int tileOrder, int32_t* out)
{
    const int tileBits = h - 2 * tileOrder;
    const int32_t tiles = int32_t (1) << tileBits;
    ReversedCounter counter (tileBits);
    out[0] = 0;
    for (int32_t t = 1; t < tiles; ++t)
        out[t] = counter.next() << tileOrder;
    return blockBitReversalTail (2 * tileOrder, out + tiles);
}

// The level table's runs for one pass: per octet of positions x = r G + 64q + 8o + t, eight
// cos then eight -sin of m x (2 pi/L) for each multiple m.
inline float* writeLevelPass (const QuarterWave& wave, int64_t blockLength, int64_t column, int64_t rows, int multiples,
                              float* out)
{
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t octet = 0; octet < 8; ++octet, out += 16 * multiples)
        {
            const int64_t x0 = r * blockLength + column + 8 * octet;
            for (int64_t m = 1; m <= multiples; ++m)
                for (int64_t lane = 0; lane < 8; ++lane)
                {
                    const auto root = wave.root (m * (x0 + lane));
                    out[16 * (m - 1) + lane] = root.cos;
                    out[16 * (m - 1) + 8 + lane] = root.minusSin;
                }
        }
    return out;
}

// Column groups outermost, then the passes in the order the combine runs them.
inline void writeLevelTable (int g, LargePlanSplit split, const float* sine, int sineOrder, float* out)
{
    const int blockOrder = g - split.rowOrder;
    const int64_t blockLength = int64_t (1) << blockOrder;
    const int passes = split.rowOrder / 2;
    for (int64_t column = 0; column < blockLength; column += 64)
        for (int p = 0; p < passes; ++p)
        {
            const QuarterWave wave (sine, sineOrder, blockOrder + 2 * (p + 1));
            const int64_t rows = int64_t (1) << (2 * p);
            const bool last = p == passes - 1;
            out = writeLevelPass (wave, blockLength, column, last ? rows / 2 : rows, last ? 2 : 3, out);
        }
}

inline void raiseWorkBytes (RealFftSpec& spec, int64_t bytes)
{
    spec.workBufferBytes = int32_t (std::max (int64_t (spec.workBufferBytes), bytes));
}

// The blocks' tables first (the tile FFT's twiddles, or the level below), then this level's.
inline float* largeFftPlanLevel (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out)
{
    const auto split = avxLargePlanSplitOrders[size_t (g)];
    const int blockOrder = g - split.rowOrder;
    float* levelTable;
    if (blockOrder <= avxLastTileFftHalfOrder)
    {
        spec.twiddlesOffset = spec.offsetOf (out);
        levelTable = radix4Twiddles (blockOrder, sine, sineOrder, out);
        spec.workBufferBytes = int32_t (roundUp64 (8 * (int64_t (1) << blockOrder)));
    }
    else
        levelTable = largeFftPlanLevel (spec, blockOrder, sine, sineOrder, depth + 1, out);

    spec.levelTablesOffset[depth] = spec.offsetOf (levelTable);
    writeLevelTable (g, split, sine, sineOrder, levelTable);
    raiseWorkBytes (spec, 8 * (int64_t (1) << split.tileOrder));
    return levelTable + (int64_t (1) << g); // 2^(g-1) * 8 bytes
}

inline float* largeFftPlan (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out)
{
    auto* levels = reinterpret_cast<float*> (blockBitReversalTable (h, 6, out));
    float* const end = largeFftPlanLevel (spec, h, sine, sineOrder, 0, levels);
    raiseWorkBytes (spec, 65536); // the two tiles the bit reversal exchanges
    return end;
}

} // namespace AvxTables
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
