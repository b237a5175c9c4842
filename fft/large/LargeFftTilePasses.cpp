/*
 * Builds the baseline class's forward and inverse combining passes from the shared templates, with
 * halvesTogether false, so the last pass runs each half in its own loop.
 */
#include "fft/large/LargeFft.h"

#include "fft/large/LargeFftTilePassBodies.h"

namespace Quellmark::Fft
{

void cfftLargeTilePassForward_SSE2 (float* tile, int span, int groups, const float* twiddles)
{
    LargeFftTilePass::tilePass<false, false> (tile, span, groups, twiddles);
}

void cfftLargeTilePassInverse_SSE2 (float* tile, int span, int groups, const float* twiddles)
{
    LargeFftTilePass::tilePass<true, false> (tile, span, groups, twiddles);
}

} // namespace Quellmark::Fft
