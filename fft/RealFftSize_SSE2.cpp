/*
 * Computes the baseline class's buffer sizes with its own band limits and the split orders from
 * largePlanSplit. It uses the same arithmetic as realFftClassSizes, but with fixed numbers for the
 * block bit-reversal table.
 */
#include "RealFftMembers.h"
#include "LargePlanOrders.h"
#include "Align.h"

#include <algorithm>

namespace Quellmark::Fft
{
namespace
{
    // Band limits of the baseline class.
    constexpr int firstTwoLevelSplitOrder = 19; // split tables in two levels from here
    constexpr int firstBlockBitReversalHalfOrder = 17;

    struct PlanSize
    {
        int64_t tables = 0;
        int64_t work = 0;
    };

    // Sub-transforms and level tables of one level of the tiled plan, innermost first.
    PlanSize largeFftPlanLevelSize (int h)
    {
        // Walks the tiled plan from the outermost level inward until the sub-transform fits within
        // sse2LastRadix4HalfOrder.
        const auto split = largePlanSplit (h);
        const int sub = h - split.rowOrder;
        PlanSize size;
        if (sub <= sse2LastRadix4HalfOrder)
            size = { roundUp64 (8 * (int64_t (1) << sub) + 8), 8 * (int64_t (1) << sub) };
        else
            size = largeFftPlanLevelSize (sub);
        size.tables += 4 * (int64_t (1) << h);
        size.work = std::max (size.work, 8 * (int64_t (1) << split.tileOrder));
        return size;
    }

    PlanSize largeFftPlanSize (int h)
    {
        PlanSize size = largeFftPlanLevelSize (h);
        if (h < firstBlockBitReversalHalfOrder)
            size.tables += roundUp64 ((int64_t (1) << h) + 4);
        else
        {
            // 4160 and 65536 equal roundUp64(4 * (2^10 + 1)) and 2 * 8 * 2^12, the block
            // bit-reversal formulas with 6 tile bits.
            size.tables += 4 * (int64_t (1) << (h - 12)) + 4160;
            size.work = std::max<int64_t> (size.work, 65536);
        }
        return size;
    }

    bool isValidFlag (int32_t flag)
    {
        return flag == FftScaleForward || flag == FftScaleInverse || flag == FftScaleSymmetric || flag == FftScaleNone;
    }
} // namespace

// The checks run in order: order range, null outputs, flag, then maxOrder; no output is written
// until all of them pass.
FftStatus realFftGetSize_SSE2 (int32_t order, int32_t flag, int32_t, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    if (uint32_t (order) > 30)
        return FftStatusBadOrder;
    if (specBytes == nullptr || initBytes == nullptr || workBytes == nullptr)
        return FftStatusNullPointer;
    if (! isValidFlag (flag))
        return FftStatusBadFlag;
    if (order > maxOrder)
        return FftStatusBadOrder;

    if (order <= 4)
    {
        *specBytes = 148;
        *initBytes = 0;
        *workBytes = 0;
        return FftStatusOk;
    }

    const int64_t n = int64_t (1) << order;
    const int h = order - 1;
    const int64_t halfLength = n / 2;
    PlanSize plan;
    // Orders up to sse2LastDirectOrder need no band and so report zero work bytes.
    if (order <= sse2LastDirectOrder)
        plan = {};
    else if (h <= sse2LastRadix4HalfOrder)
        plan = { roundUp64 (8 * halfLength + 8) + roundUp64 (halfLength + 4), 8 * halfLength };
    else
        plan = largeFftPlanSize (h);

    // firstTwoLevelSplitOrder is 19 here: order 18 takes 4 * 2^18 = 1048576 bytes, while order 19
    // takes 16 * 2^7 + 16384 = 18432.
    const int64_t splitTables = order >= firstTwoLevelSplitOrder ? 16 * (int64_t (1) << (order - 12)) + 16384 : 4 * n;
    // The header rounded to 128 bytes, plus 64 for aligning the caller's memory.
    *specBytes = int32_t (splitTables + plan.tables + 192);
    *initBytes = order > 10 ? int32_t (roundUp64 (n + 4) + 64) : 0;
    *workBytes = int32_t (plan.work > 0 ? plan.work + 64 : 0);
    return FftStatusOk;
}

} // namespace Quellmark::Fft
