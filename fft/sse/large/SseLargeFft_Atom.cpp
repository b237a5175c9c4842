// Built for the Atom class's instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/large/SseLargeFft.h"

#include "fft/large/LargeFftTilePassBodies.h"
#include "fft/RealFftClassDescription.h"
#include "fft/large/LargeFft.h"

namespace Quellmark::Fft
{

// The direction flag is false here and true in the inverse entry. The Atom class description tells
// the shared driver which splits, tile sizes and kernels to use.
void cfftLargeForward_Atom (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassAtom, false, spec, src, dst, h, work);
}

// This entry differs from the forward one only in the true direction flag passed to the driver.
void cfftLargeInverse_Atom (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassAtom, true, spec, src, dst, h, work);
}

// The second template argument is true in both Atom passes and false in the SSSE3 ones.
void cfftLargeTilePassForward_Atom (float* tile, int u, int groups, const float* twiddles)
{
    LargeFftTilePass::tilePass<false, true> (tile, u, groups, twiddles);
}

// The first template argument picks the direction: true here, false in the forward pass.
void cfftLargeTilePassInverse_Atom (float* tile, int u, int groups, const float* twiddles)
{
    LargeFftTilePass::tilePass<true, true> (tile, u, groups, twiddles);
}

} // namespace Quellmark::Fft
