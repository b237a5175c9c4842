// Built for the Atom class's instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/SseRealSplit.h"
#include "fft/sse/SseRealSplitSteps.h"
#include "fft/sse/tables/SseTables.h"

namespace Quellmark::Fft
{
namespace
{
constexpr int firstTwoLevelLength = 1 << (atomFirstTwoLevelSplitOrder - 1);
}

void realSplitForward_Atom (float* data, int n, int, const float* twiddles)
{
    SseRealSplit::forwardLanes<firstTwoLevelLength> (data, n, twiddles);
}

void realSplitInverse_Atom (const float* src, float* dst, int n, int, const float* twiddles)
{
    SseRealSplit::inverseLanes<firstTwoLevelLength> (src, dst, n, twiddles);
}

} // namespace Quellmark::Fft
