#pragma once

// The tiled path of the AVX and AVX2 classes: the half-length complex FFT of real orders 20
// to 29 (n = 2^h values, h = 19 .. 28, interleaved (re, im) floats, natural order in and out).
// The shared driver (LargeFft.h) runs it on the class's description:
//   1. bit reversal by 64 x 64 tiles (the baseline's in-tile reversal; out of place from
//      h = 23 on after a copy in 64 MB steps);
//   2. 2^A contiguous blocks of G = 2^(h - A) values, each transformed by the tile FFT
//      (AvxTileFft.h) into split-octet order and scaled there when the direction scales, or,
//      above 2^18 values, a level of its own (h = 27, 28);
//   3. A/2 radix-4 tile passes on tiles of 2^A rows x 64 columns, gathered into the work
//      buffer and scattered back, interleaved again at depth 0.
// A is 4 for half-orders 19 .. 22 and 8 above (AvxTables.h). src == dst is allowed; out of
// place leaves src unchanged and gives the same bits. The record's scale is applied once.

#include "fft/RealFftSpec.h"

namespace Quellmark::Fft
{

void cfftLargeForward_AVX (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeInverse_AVX (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeForward_AVX2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);
void cfftLargeInverse_AVX2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work);

// One radix-4 pass in place on a tile in split-octet order made of groups x 4 legs of u
// values. With more than one group the pass reads, per octet of positions, W^x, W^2x and W^3x
// (eight real parts, eight imaginary parts each; 24u bytes) and re-reads them for every
// group; the last pass (one group) reads W^x and W^2x of the first half's octets (8u bytes)
// and turns them for the second half. The inverse uses the conjugates. The AVX2 passes fuse
// each product with a twiddle's real part into its sum.
void cfftLargeTilePassForward_AVX (float* tile, int u, int groups, const float* twiddles);
void cfftLargeTilePassInverse_AVX (float* tile, int u, int groups, const float* twiddles);
void cfftLargeTilePassForward_AVX2 (float* tile, int u, int groups, const float* twiddles);
void cfftLargeTilePassInverse_AVX2 (float* tile, int u, int groups, const float* twiddles);

// The tile copies of both classes. stride is the distance of two rows in values; the tile is
// contiguous. gatherTile copies cols values a row (a multiple of 16) as stored; scatterTile
// (cols a multiple of 8) copies them back, and in mode 1 turns each octet from split-octet
// order into eight interleaved values on the way. Neither needs any alignment.
void gatherTile_AVX (const float* src, float* tile, int stride, int rows, int cols);
void scatterTile_AVX (float* dst, const float* tile, int stride, int rows, int cols, int mode);

} // namespace Quellmark::Fft
