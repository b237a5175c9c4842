// Built for the SSE4.1 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/tables/SseTableBuilders.h"
#include "fft/sse/tables/SseTables.h"

#include "fft/tables/LargePlanTables.h"

namespace Quellmark::Fft
{
using namespace SseTables;

// With gatherFour true, four static entries are copied per vector store while four remain, then
// the rest one by one. The values match the other builders.
float* buildSineTable_SSE41 (int order, float* out) { return sineTable<true> (order, out); }

float* buildSplitTwiddlesForward_SSE41 (int order, const float* sine, int sineOrder, float* out)
{
    // PairSwapped puts k = 2 before k = 1 in floats 0..3. The two-level form starts at order 20,
    // one order after SSSE3.
    return splitTwiddlesForward<PairSwapped, sse41FirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildSplitTwiddlesInverse_SSE41 (int order, const float* sine, int sineOrder, float* out)
{
    // The entries are W_N^k = (cos, -sin) in the same swapped pairs. Below order 20, the forward
    // and inverse tables differ.
    return splitTwiddlesInverse<PairSwapped, sse41FirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildLargeFftPlan_SSE41 (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out, const float*)
{
    // The unnamed sine-end argument is dropped. Only the SSE4.1 description is passed to the
    // shared plan builder.
    return buildLargeFftPlanFor (realFftClassSSE41, spec, h, sine, sineOrder, out);
}

float* buildLargeFftPlanLevel_SSE41 (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out)
{
    // depth is handed unchanged to the shared builder along with the SSE4.1 description.
    return buildLargeFftPlanLevel (realFftClassSSE41, spec, g, sine, sineOrder, depth, out);
}

} // namespace Quellmark::Fft
