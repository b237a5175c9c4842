// Built for the SSSE3 instruction set (fft/CMakeLists.txt): run only behind its column and
// the column of the SSE4.1 class, which lends its tile passes.

#include "fft/sse/large/SseLargeFft.h"

#include "fft/large/LargeFftTilePassBodies.h"
#include "fft/RealFftClassDescription.h"
#include "fft/large/LargeFft.h"

namespace Quellmark::Fft
{

void cfftLargeForward_SSSE3 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassSSSE3, false, spec, src, dst, h, work);
}

void cfftLargeInverse_SSSE3 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassSSSE3, true, spec, src, dst, h, work);
}

void cfftLargeTilePassForward_SSSE3 (float* tile, int u, int groups, const float* twiddles)
{
    LargeFftTilePass::tilePass<false, false> (tile, u, groups, twiddles);
}

void cfftLargeTilePassInverse_SSSE3 (float* tile, int u, int groups, const float* twiddles)
{
    LargeFftTilePass::tilePass<true, false> (tile, u, groups, twiddles);
}

} // namespace Quellmark::Fft
