#include "fft/large/LargeFft.h"

#include "fft/RealFftClassDescription.h"

#include <algorithm>

namespace Quellmark::Fft
{
namespace
{
    // One call of the tiled path: the class, the direction and the caller's buffers.
    struct LargeFftRun
    {
        const RealFftClassDescription& processorClass;
        const RealFftDirectionKernels& direction;
        const RealFftSpec& spec;
        bool scaled;
        float* work;

        const RealFftKernels& kernels() const { return processorClass.kernels; }
    };

    // Offsets in floats; an order-29 array holds 2^29 of them, 2^31 bytes.
    inline int64_t floatsOf (int64_t elements) { return 2 * elements; }

    void copyInSteps (const LargeFftRun& run, const float* src, float* dst, int64_t elements)
    {
        const int64_t stepElements = run.processorClass.outOfPlaceCopy.stepBytes / 8;
        for (int64_t done = 0; done < elements; done += stepElements)
        {
            const int64_t count = std::min (stepElements, elements - done);
            run.kernels().copyByteBlock (src + floatsOf (done), dst + floatsOf (done), int32_t (8 * count));
        }
    }

    // The sequence as a matrix of 2^t rows; tile j is the 2^t x 2^t block of columns
    // j 2^t .. (j + 1) 2^t - 1. A tile reversed in itself and moved to its partner tile
    // (table entry j, a column) is the whole bit reversal.
    class TileReversal
    {
    public:
        TileReversal (const LargeFftRun& runToUse, int h)
            : run (runToUse),
              side (1 << run.processorClass.blockBitReversalTileBits),
              stride (int ((int64_t (1) << h) / side)),
              tiles (int ((int64_t (1) << h) >> (2 * run.processorClass.blockBitReversalTileBits))),
              table (run.spec.bitReversalTable()),
              inTileTable (table + tiles),
              first (run.work),
              second (run.work + floatsOf (int64_t (side) * side))
        {
        }

        // Each tile of dst from its partner tile of src.
        void fromSource (const float* src, float* dst) const
        {
            for (int j = 0; j < tiles; ++j)
            {
                load (src + floatsOf (table[j]), first);
                store (first, dst + floatsOf (int64_t (j) * side));
            }
        }

        // Pairs of tiles exchanged in place, each pair once.
        void inPlace (float* data) const
        {
            for (int j = 0; j < tiles; ++j)
            {
                const int64_t mine = int64_t (j) * side, partner = table[j];
                if (partner < mine)
                    continue;
                load (data + floatsOf (mine), first);
                if (partner > mine)
                {
                    load (data + floatsOf (partner), second);
                    store (second, data + floatsOf (mine));
                }
                store (first, data + floatsOf (partner));
            }
        }

    private:
        void load (const float* from, float* tile) const
        {
            run.kernels().gatherTile (from, tile, stride, side, side);
            run.kernels().bitReverseBlock (tile, side * side, inTileTable);
        }

        void store (const float* tile, float* to) const { run.kernels().scatterTile (to, tile, stride, side, side, 0); }

        const LargeFftRun& run;
        const int side, stride, tiles;
        const int32_t* table;
        const int32_t* inTileTable;
        float* first;
        float* second;
    };

    // dst = src in bit-reversed order.
    void reverseIntoDestination (const LargeFftRun& run, const float* src, float* dst, int h)
    {
        const auto& copy = run.processorClass.outOfPlaceCopy;
        const int64_t n = int64_t (1) << h;
        if (h < run.processorClass.firstBlockBitReversalHalfOrder)
        {
            if (src != dst && ! copy.beforeWholeArrayReversal)
                return run.kernels().bitReverseCopy (src, dst, int (n), run.spec.bitReversalTable());
            if (src != dst)
                copyInSteps (run, src, dst, n);
            return run.kernels().bitReverseInPlace (dst, int (n), run.spec.bitReversalTable());
        }

        const TileReversal tiles (run, h);
        if (src != dst && h < copy.firstHalfOrder)
            return tiles.fromSource (src, dst);
        if (src != dst)
            copyInSteps (run, src, dst, n);
        tiles.inPlace (dst);
    }

    // The rows of a level, each the transform of one decimated sub-sequence; quad-split
    // and scaled when the direction scales.
    void transformLevel (const LargeFftRun& run, float* data, int m, int depth);

    void transformRows (const LargeFftRun& run, float* data, int rowOrder, int rowLengthOrder, int depth)
    {
        const int rowLength = 1 << rowLengthOrder;
        for (int64_t r = 0; r < (int64_t (1) << rowOrder); ++r)
        {
            float* row = data + floatsOf (r * rowLength);
            if (rowLengthOrder > run.processorClass.lastRadix4HalfOrder)
            {
                transformLevel (run, row, rowLengthOrder, depth + 1);
                continue;
            }
            run.direction.radix4Block (row, rowLength, run.spec.twiddles(), run.work, 0);
            if (run.scaled)
                run.kernels().multiplyByConstantInPlace (run.spec.scale, row, 2 * rowLength);
        }
    }

    // The combining passes on tiles of all rows x b columns, column block by column block;
    // the twiddles follow one another in the level table in the order of use.
    void combineRows (const LargeFftRun& run, float* data, LargePlanSplit split, int rowLength, int depth)
    {
        const int rows = 1 << split.rowOrder;
        const int columns = 1 << (split.tileOrder - split.rowOrder);
        const float* twiddles = run.spec.levelTable (depth);
        for (int c0 = 0; c0 < rowLength; c0 += columns)
        {
            float* block = data + floatsOf (c0);
            run.kernels().gatherTile (block, run.work, rowLength, rows, columns);
            for (int span = columns, groups = rows / 4; groups >= 1; span *= 4, groups /= 4)
            {
                run.direction.tilePass (run.work, span, groups, twiddles);
                twiddles += groups > 1 ? 6 * span : 2 * span;
            }
            run.kernels().scatterTile (block, run.work, rowLength, rows, columns, depth == 0 ? 1 : 0);
        }
    }

    void transformLevel (const LargeFftRun& run, float* data, int m, int depth)
    {
        const auto split = run.processorClass.largePlanSplitOrders[size_t (m)];
        transformRows (run, data, split.rowOrder, m - split.rowOrder, depth);
        combineRows (run, data, split, 1 << (m - split.rowOrder), depth);
    }
} // namespace

void cfftLargeFor (const RealFftClassDescription& processorClass, bool inverse, const RealFftSpec& spec,
                   const float* src, float* dst, int h, float* work)
{
    const LargeFftRun run { processorClass, inverse ? processorClass.kernels.inverse : processorClass.kernels.forward,
                            spec, (inverse ? spec.scaleInverse : spec.scaleForward) != 0, work };
    reverseIntoDestination (run, src, dst, h);
    transformLevel (run, dst, h, 0);
}

void cfftLargeForward_SSE2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassSSE2, false, spec, src, dst, h, work);
}

void cfftLargeInverse_SSE2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassSSE2, true, spec, src, dst, h, work);
}

} // namespace Quellmark::Fft
