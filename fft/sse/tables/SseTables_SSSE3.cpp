// Built for the SSSE3 instruction set (fft/CMakeLists.txt): run only behind its column and
// the columns of the classes that lend its routines (SSE4.1, Atom).

#include "fft/sse/tables/SseTableBuilders.h"
#include "fft/sse/tables/SseTables.h"

#include "fft/tables/LargePlanTables.h"

namespace Quellmark::Fft
{
using namespace SseTables;

float* buildSineTable_SSSE3 (int order, float* out) { return sineTable<false> (order, out); }

float* buildSplitTwiddlesForward_SSSE3 (int order, const float* sine, int sineOrder, float* out)
{
    return splitTwiddlesForward<PairSwapped, ssse3FirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildSplitTwiddlesInverse_SSSE3 (int order, const float* sine, int sineOrder, float* out)
{
    return splitTwiddlesInverse<PairSwapped, ssse3FirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildRadix4Twiddles_SSSE3 (int k, const float* sine, int sineOrder, float* out)
{
    return radix4Twiddles (k, sine, sineOrder, out);
}

float* buildLargeFftPlan_SSSE3 (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out, const float*)
{
    return buildLargeFftPlanFor (realFftClassSSSE3, spec, h, sine, sineOrder, out);
}

float* buildLargeFftPlanLevel_SSSE3 (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out)
{
    return buildLargeFftPlanLevel (realFftClassSSSE3, spec, g, sine, sineOrder, depth, out);
}

} // namespace Quellmark::Fft
