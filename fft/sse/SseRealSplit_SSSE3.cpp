// Built for the SSSE3 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/SseRealSplit.h"
#include "fft/sse/SseRealSplitSteps.h"
#include "fft/sse/tables/SseTables.h"

namespace Quellmark::Fft
{
namespace
{
constexpr int firstTwoLevelLength = 1 << (ssse3FirstTwoLevelSplitOrder - 1);
}

void realSplitForward_SSSE3 (float* data, int n, int, const float* twiddles)
{
    SseRealSplit::forwardPairs<firstTwoLevelLength> (data, n, twiddles);
}

void realSplitInverse_SSSE3 (const float* src, float* dst, int n, int, const float* twiddles)
{
    SseRealSplit::inversePairs<firstTwoLevelLength> (src, dst, n, twiddles);
}

} // namespace Quellmark::Fft
