// Built for the SSE4.1 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/SseRealSplit.h"
#include "fft/sse/SseRealSplitSteps.h"
#include "fft/sse/tables/SseTables.h"

namespace Quellmark::Fft
{
namespace
{
constexpr int firstTwoLevelLength = 1 << (sse41FirstTwoLevelSplitOrder - 1);
}

void realSplitForward_SSE41 (float* data, int n, int, const float* twiddles)
{
    SseRealSplit::forwardPairs<firstTwoLevelLength> (data, n, twiddles);
}

void realSplitInverse_SSE41 (const float* src, float* dst, int n, int, const float* twiddles)
{
    SseRealSplit::inversePairs<firstTwoLevelLength> (src, dst, n, twiddles);
}

} // namespace Quellmark::Fft
