/*
 * Writes the set-up tables of the tiled plan into one record. buildLargeFftPlanFor first lays down
 * a bit-reversal table, the block one from the class's first block half-order on, and hands its
 * end to buildLargeFftPlanLevel. That recursion strips each level's row order until the half-order
 * reaches the class's radix-4 band and writes the leaf twiddles there. On the way back it appends
 * each level's table, deepest first. It records the twiddle and level-table offsets in the spec
 * and grows the work size to the largest need.
 */
#include "fft/tables/LargePlanTables.h"

#include "fft/Align.h"
#include "fft/RealFftClassDescription.h"
#include "fft/tables/QuarterWave.h"

#include <algorithm>

namespace Quellmark::Fft
{
namespace
{
    // Reverses the low bits of value; e.g. 6 in 3 bits (110) gives 3 (011).
    int32_t reverseBits (int32_t value, int bits)
    {
        int32_t reversed = 0;
        for (int b = 0; b < bits; ++b, value >>= 1)
            reversed = (reversed << 1) | (value & 1);
        return reversed;
    }

    // The groups of four elements of one tile: swap pairs from the front, self-reversed
    // groups from the back.
    int32_t* writeInTileTable (int groupBits, int32_t* out)
    {
        // Every i from 1 up is the lower of a pair, the skipped upper of one, or self-reversed. So
        // pairs plus selves fill groups - 1 slots, and the pair terminator lands in the one slot
        // left between them. E.g. groupBits 2 gives 4, 8, 0, 12, then 0 at out[4].
        const int32_t groups = int32_t (1) << groupBits;
        int32_t* pair = out;
        int32_t* self = out + groups - 1;
        for (int32_t i = 1; i < groups; ++i)
        {
            const int32_t partner = reverseBits (i, groupBits);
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
        return out + groups + 1;
    }

    // (cos, -sin) of 2 pi K/F, 2K/F and 3K/F (the first `multiples` of them) for four
    // positions k0 .. k0 + 3 of a span, each component as a group of four floats.
    struct LevelPass
    {
        const float* sine;
        int64_t step, quarter; // sine[step k] = sin(2 pi k/F); F/4
        int64_t rowLength, columns, c0;

        int64_t frequency (int64_t k) const { return (k / columns) * rowLength + c0 + k % columns; }

        float* writeEntry (int64_t k0, int multiples, float* out) const
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                const int64_t frequencyIndex = frequency (k0 + lane);
                for (int m = 1; m <= multiples; ++m)
                {
                    const auto root = unitRoot (sine, step, quarter, m * frequencyIndex);
                    out[8 * (m - 1) + lane] = root.cos;
                    out[8 * (m - 1) + 4 + lane] = 0.0f - root.sin;
                }
            }
            return out + 8 * multiples;
        }
    };

    void writeLevelTable (LargePlanSplit split, int H, const float* sine, int sineOrder, float* out)
    {
        const int64_t rowLength = int64_t (1) << (H - split.rowOrder);
        const int64_t columns = int64_t (1) << (split.tileOrder - split.rowOrder);
        const int passes = split.rowOrder / 2;
        for (int64_t c0 = 0; c0 < rowLength; c0 += columns)
            for (int i = 0; i < passes; ++i)
            {
                // E.g. H = 10, A = 4, B = 6: g = 64, b = 4, and 16 column blocks. Pass 0 (F = 256)
                // writes one 24-float entry, and the last pass writes two 16-float entries for its
                // 16-position span. That is 56 floats per block and 896 in all, within the 1024
                // reserved.
                const int lengthOrder = 2 * (i + 1) + (H - split.rowOrder); // F = 4^(i+1) g
                const int64_t step = int64_t (1) << (sineOrder - lengthOrder);
                const int64_t quarter = int64_t (1) << (lengthOrder - 2);
                const LevelPass pass { sine, step, quarter, rowLength, columns, c0 };
                const int64_t span = columns << (2 * i);
                const bool last = i == passes - 1;
                for (int64_t k0 = 0; k0 < (last ? span / 2 : span); k0 += 4)
                    out = pass.writeEntry (k0, last ? 2 : 3, out);
            }
    }

    void raiseWorkBytes (RealFftSpec& spec, int64_t bytes)
    {
        // Keeps the largest need seen so far, narrowed back to int32.
        spec.workBufferBytes = int32_t (std::max (int64_t (spec.workBufferBytes), bytes));
    }
} // namespace

int32_t* buildBlockBitReversalTable (int h, int tileBits, int32_t* out)
{
    const int tileIndexBits = h - 2 * tileBits;
    const int32_t tiles = int32_t (1) << tileIndexBits;
    for (int32_t j = 0; j < tiles; ++j)
        out[j] = reverseBits (j, tileIndexBits) << tileBits;
    return alignUp64 (writeInTileTable (2 * tileBits - 2, out + tiles));
}

float* buildLargeFftPlanLevel (const RealFftClassDescription& processorClass, RealFftSpec& spec, int H,
                               const float* sine, int sineOrder, int depth, float* out)
{
    const auto split = processorClass.largePlanSplitOrders[size_t (H)];
    const int sub = H - split.rowOrder;
    float* levelTable;
    // At the leaf the radix-4 twiddles go first at out; the level tables of every level above
    // follow from the pointer it returns.
    if (sub <= processorClass.lastRadix4HalfOrder)
    {
        spec.twiddlesOffset = spec.offsetOf (out);
        levelTable = processorClass.builders.radix4Twiddles (sub, sine, sineOrder, out);
        // Assigned, not raised: the leaf runs before every raise as the recursion unwinds, so it
        // sets the starting size.
        spec.workBufferBytes = int32_t (roundUp64 (8 * (int64_t (1) << sub)));
    }
    else
        levelTable = buildLargeFftPlanLevel (processorClass, spec, sub, sine, sineOrder, depth + 1, out);

    spec.levelTablesOffset[depth] = spec.offsetOf (levelTable);
    writeLevelTable (split, H, sine, sineOrder, levelTable);
    raiseWorkBytes (spec, 8 * (int64_t (1) << split.tileOrder));
    return levelTable + (int64_t (1) << H); // 4 * 2^H bytes
}

float* buildLargeFftPlanFor (const RealFftClassDescription& processorClass, RealFftSpec& spec, int h, const float* sine,
                             int sineOrder, int32_t* out)
{
    const int tileBits = processorClass.blockBitReversalTileBits;
    const bool byTiles = h >= processorClass.firstBlockBitReversalHalfOrder;
    auto* levels = reinterpret_cast<float*> (byTiles ? buildBlockBitReversalTable (h, tileBits, out)
                                                     : processorClass.builders.bitReversalTable (h, out));
    float* const end = buildLargeFftPlanLevel (processorClass, spec, h, sine, sineOrder, 0, levels);
    // Raised only after the levels are built, so the leaf's assignment cannot overwrite it; e.g. 3
    // tile bits need 2*8*64 = 1024 bytes.
    if (byTiles)
        raiseWorkBytes (spec, 2 * 8 * (int64_t (1) << (2 * tileBits))); // two tiles exchanged at once
    return end;
}

float* buildLargeFftPlan (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out, const float*)
{
    return buildLargeFftPlanFor (realFftClassSSE2, spec, h, sine, sineOrder, out);
}

} // namespace Quellmark::Fft
