// Built for the SSE4.1 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "SseTableBuilders.h"
#include "SseTables.h"

namespace Quellmark::Fft
{
using namespace SseTables;

float* buildSineTable_SSE41 (int order, float* out) { return sineTable<true> (order, out); }

float* buildSplitTwiddlesForward_SSE41 (int order, const float* sine, int sineOrder, float* out)
{
    return splitTwiddlesForward<PairSwapped, sse41FirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

float* buildSplitTwiddlesInverse_SSE41 (int order, const float* sine, int sineOrder, float* out)
{
    return splitTwiddlesInverse<PairSwapped, sse41FirstTwoLevelSplitOrder> (order, sine, sineOrder, out);
}

} // namespace Quellmark::Fft
