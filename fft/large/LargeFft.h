#pragma once

// The tiled path of the half-length complex transform for the orders too large for one
// radix-4 kernel (real orders 17..29 in the baseline class, n = 2^h complex points):
//   1. bit reversal of the whole sequence, by 64 x 64 tiles from h = 17 on;
//   2. a level: 2^A contiguous rows of g points, each transformed by the block kernel
//      (or, when g is still too large, by a deeper level), left in quad-split layout and
//      scaled there when the direction scales;
//   3. radix-4 passes that combine the rows, run on tiles of 2^A rows x b columns
//      gathered into the work area and scattered back, interleaved again at depth 0.
// The split of each level (A, and the tile order B = A + log2 b) is the class's plan
// (RealFftClassDescription::largePlanSplitOrders); the combining twiddles are the
// record's level tables, in the order the passes read them.
//
// src == dst is allowed; an out-of-place call leaves src unchanged and gives the same bits
// as in place. The record's scale is applied here, once, at the leaves.

#include "fft/RealFftSpec.h"

namespace Quellmark::Fft
{

struct RealFftClassDescription;

// The driver of every class that runs this scheme: the plan, the tile sizes, the copy
// steps and all callees come from the class's description.
void cfftLargeFor (const RealFftClassDescription& processorClass, bool inverse, const RealFftSpec& spec,
                   const float* src, float* dst, int h, float* work);

void cfftLargeForward_SSE2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeInverse_SSE2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);

// One combining pass in place on a quad-split tile of groups x 4 blocks of span
// positions. With more than one group the pass reads span/4 entries of (cos, -sin) of
// K, 2K, 3K and re-reads them for every group; the last pass (one group) reads span/8
// entries of (cos, -sin) of K and 2K for the first half of the span and turns them by
// an eighth of a circle for the second half. The inverse uses the conjugates.
void cfftLargeTilePassForward_SSE2 (float* tile, int span, int groups, const float* twiddles);
void cfftLargeTilePassInverse_SSE2 (float* tile, int span, int groups, const float* twiddles);

} // namespace Quellmark::Fft
