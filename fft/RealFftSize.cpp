/*
 * Computes the spec, init and work byte counts for a class description, following how
 * realFftInitFor lays out its tables. The total is the split twiddles, plus a radix-4 or
 * tiled-plan band chosen by the half order h, plus 192 bytes of header and alignment. The tiled
 * plan is summed level by level from the class's split table, then gets a plain or a block
 * bit-reversal table.
 */
#include "fft/RealFftSteps.h"
#include "fft/Align.h"

#include <algorithm>

namespace Quellmark::Fft
{
namespace
{
    struct PlanSize
    {
        int64_t tables = 0;
        int64_t work = 0;
    };

    int64_t power (int exponent) { return int64_t (1) << exponent; }

    // Sub-transforms and level tables of one level of the tiled plan, innermost first.
    PlanSize largeFftPlanLevelSize (const RealFftClassDescription& processorClass, int h)
    {
        const auto split = processorClass.largePlanSplitOrders[size_t (h)];
        const int sub = h - split.rowOrder;
        PlanSize size;
        // Recursion stops once the inner sub-transform fits the radix-4 band. For h = 16 with a
        // row order of 4 and a radix-4 limit of at least 12, sub = 12 adds roundUp64(8 * 4096 + 8)
        // = 32832 table bytes.
        if (sub <= processorClass.lastRadix4HalfOrder)
            size = { roundUp64 (8 * power (sub) + 8), 8 * power (sub) };
        else
            size = largeFftPlanLevelSize (processorClass, sub);
        // Each level adds 4 * 2^h bytes of level table and keeps the largest work need among its
        // own tile and the levels inside it.
        size.tables += 4 * power (h);
        size.work = std::max (size.work, 8 * power (split.tileOrder));
        return size;
    }

    // The tile entries, then the in-tile part: 2^(2t-2) + 1 words of swap pairs, self
    // entries and their two end marks.
    int64_t blockBitReversalTableBytes (int h, int tileBits)
    {
        // For h = 17 and 5 tile bits: 4 * 2^7 = 512, plus roundUp64(4 * 257) = 1088, gives 1600
        // bytes.
        return 4 * power (h - 2 * tileBits) + roundUp64 (4 * (power (2 * tileBits - 2) + 1));
    }

    // Two tiles side by side, exchanged through the work buffer.
    int64_t blockBitReversalWorkBytes (int tileBits) { return 2 * 8 * power (2 * tileBits); }

    PlanSize largeFftPlanSize (const RealFftClassDescription& processorClass, int h)
    {
        PlanSize size = largeFftPlanLevelSize (processorClass, h);
        if (h < processorClass.firstBlockBitReversalHalfOrder)
            size.tables += roundUp64 (power (h) + 4);
        else
        {
            const int tileBits = processorClass.blockBitReversalTileBits;
            size.tables += blockBitReversalTableBytes (h, tileBits);
            // Two 32 x 32 tiles need 2 * 8 * 1024 = 16384 work bytes.
            size.work = std::max (size.work, blockBitReversalWorkBytes (tileBits));
        }
        return size;
    }

    bool isValidFlag (int32_t flag)
    {
        return flag == FftScaleForward || flag == FftScaleInverse || flag == FftScaleSymmetric || flag == FftScaleNone;
    }
} // namespace

RealFftSizes realFftClassSizes (const RealFftClassDescription& processorClass, int32_t order)
{
    // Orders up to 4 need only the header; 148 is the 84 header bytes plus 64 bytes of alignment
    // slack.
    if (order <= 4)
        return { 148, 0, 0 };

    const int64_t n = power (order);
    const int h = order - 1;
    PlanSize plan;
    if (order <= processorClass.lastDirectOrder)
        plan = {};
    else if (h <= processorClass.lastRadix4HalfOrder)
        plan = { roundUp64 (8 * power (h) + 8) + roundUp64 (power (h) + 4), 8 * power (h) };
    else
        plan = largeFftPlanSize (processorClass, h);

    // Below the two-level order the split tables take 4n bytes, which is 16384 at order 12. From
    // that order on they take 16 * 2^(order - 12) + 16384, which is 20480 at order 20.
    const int64_t splitTables = order >= processorClass.firstTwoLevelSplitOrder ? 16 * power (order - 12) + 16384 : 4 * n;
    // The header rounded to 128 bytes, plus 64 for aligning the caller's memory.
    return { int32_t (splitTables + plan.tables + 192),
             order > 10 ? int32_t (roundUp64 (n + 4) + 64) : 0,
             int32_t (plan.work > 0 ? plan.work + 64 : 0) };
}

// The order range is checked before the pointers, so a negative order reports FftStatusBadOrder
// even with null outputs; hint is ignored.
FftStatus realFftGetSizeFor (const RealFftClassDescription& processorClass, int32_t order, int32_t flag, int32_t,
                             int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    if (uint32_t (order) > 30)
        return FftStatusBadOrder;
    if (specBytes == nullptr || initBytes == nullptr || workBytes == nullptr)
        return FftStatusNullPointer;
    if (! isValidFlag (flag))
        return FftStatusBadFlag;
    if (order > maxOrder)
        return FftStatusBadOrder;

    const auto sizes = realFftClassSizes (processorClass, order);
    *specBytes = sizes.specBytes;
    *initBytes = sizes.initBytes;
    *workBytes = sizes.workBytes;
    return FftStatusOk;
}

} // namespace Quellmark::Fft
