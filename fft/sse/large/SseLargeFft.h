#pragma once

// The tiled path of the SSSE3, SSE4.1 and Atom classes: the half-length complex FFT of the
// orders above their radix-4 band (n = 2^h values, interleaved (re, im) floats, natural order
// in and out; h = 18 .. 28 in the SSSE3 and SSE4.1 classes, 16 .. 28 in the Atom class). The
// shared driver (LargeFft.h) runs it on the class's description:
//   1. bit reversal: of the whole array at the first order (the Atom class copies an
//      out-of-place input first), then by 64 x 64 tiles (Atom: 32 x 32); out of place from
//      h = 23 (Atom: 19) on after a copy in 64 MB (Atom: 4 MB) steps;
//   2. 2^A contiguous blocks of G = 2^(h - A) values, each transformed by the class's radix-4
//      block kernel into split-quad order and scaled there when the direction scales, or,
//      above 2^17 (Atom: 2^15) values, a level of its own;
//   3. A/2 radix-4 tile passes on tiles of 2^A rows x 64 columns (Atom at h = 20, 21: 256
//      columns), gathered into the work buffer and scattered back, interleaved at depth 0.
// The split of each level is the class's own plan table (SseTables.h). src == dst is
// allowed; out of place leaves src unchanged and gives the same bits. The record's scale is
// applied once, to the blocks.

#include "fft/RealFftSpec.h"

namespace Quellmark::Fft
{

void cfftLargeForward_SSSE3 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeInverse_SSSE3 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeForward_SSE41 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeInverse_SSE41 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeForward_Atom (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeInverse_Atom (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);

// One radix-4 pass in place on a quad-split tile of groups x 4 legs of u values, as the
// baseline's pass (LargeFft.h) with the same arithmetic and bits. The Atom passes run the
// last pass's two halves in one loop.
void cfftLargeTilePassForward_SSSE3 (float* tile, int u, int groups, const float* twiddles);
void cfftLargeTilePassInverse_SSSE3 (float* tile, int u, int groups, const float* twiddles);
void cfftLargeTilePassForward_Atom (float* tile, int u, int groups, const float* twiddles);
void cfftLargeTilePassInverse_Atom (float* tile, int u, int groups, const float* twiddles);

// The SSE4.1 class runs the SSSE3 passes.
inline constexpr auto* cfftLargeTilePassForward_SSE41 = cfftLargeTilePassForward_SSSE3;
inline constexpr auto* cfftLargeTilePassInverse_SSE41 = cfftLargeTilePassInverse_SSSE3;

} // namespace Quellmark::Fft
