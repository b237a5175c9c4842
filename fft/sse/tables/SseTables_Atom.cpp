// Built for the Atom class's instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/tables/SseTableBuilders.h"
#include "fft/sse/tables/SseTables.h"

#include "fft/tables/LargePlanTables.h"

namespace Quellmark::Fft
{
using namespace SseTables;

// With gatherFour false, the quarter-wave entries are copied one at a time. The values are the
// same as those of the SSE4.1 builder.
float* buildSineTable_Atom (int order, float* out) { return sineTable<false> (order, out); }

float* buildSplitTwiddlesForward_Atom (int order, const float* sine, int sineOrder, float* out)
{
    // PlanarGroups writes count/4 whole groups of eight floats. From order 18 on, the two-level
    // form is built instead.
    return splitTwiddlesForward<PlanarGroups, atomFirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildSplitTwiddlesInverse_Atom (int order, const float* sine, int sineOrder, float* out)
{
    // Inverse entries are W_N^k = (cos, -sin) in the same planar groups. From order 18 on, both
    // directions give the same table.
    return splitTwiddlesInverse<PlanarGroups, atomFirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildRadix4Twiddles_Atom (int k, const float* sine, int sineOrder, float* out)
{
    // For example, at k = 5 this writes one stage of L = 16 (24 floats), then a radix-2 block of
    // 16 j (32 floats). The return skips 2 * 32 = 64 floats.
    return radix4Twiddles (k, sine, sineOrder, out);
}

// For example, at h = 4 the count is 4 and the reversed counter runs 0, 2, 1, 3. The entries are
// 0, 4, 2, 6, then a 0.
int32_t* buildBitReversalTable_Atom (int h, int32_t* out) { return bitReversalTable (h, out); }

float* buildLargeFftPlan_Atom (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out, const float*)
{
    // The unnamed sine-end argument is not passed on.
    return buildLargeFftPlanFor (realFftClassAtom, spec, h, sine, sineOrder, out);
}

float* buildLargeFftPlanLevel_Atom (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out)
{
    return buildLargeFftPlanLevel (realFftClassAtom, spec, g, sine, sineOrder, depth, out);
}

int32_t* buildBlockBitReversalTable_Atom (int h, int tileOrder, int32_t* out)
{
    return buildBlockBitReversalTable (h, tileOrder, out);
}

} // namespace Quellmark::Fft
