#pragma once

// Copies between a large complex array (interleaved or quad-split, 8 bytes an element) and
// a contiguous tile in the work area, for the tiled path's bit reversal and combining
// passes. stride is the distance of two rows in the large array, in elements; cols is a
// multiple of 8; the tile is 16-byte aligned, the large array needs only 4-byte alignment.
// No checks, no result.
//
// Baseline code that any processor class may call: the SSE-based classes use these
// routines as their own members.

#include <cstdint>

namespace Quellmark::Fft
{

// Row r of the tile (cols elements) = the cols elements at src + r * stride, as stored.
void gatherTile_SSE2 (const float* src, float* tile, int stride, int rows, int cols);

// The reverse copy. Mode 1 turns each group of four elements from quad-split (four real
// parts, four imaginary parts) into interleaved pairs on the way; any other mode copies
// as stored.
void scatterTile_SSE2 (float* dst, const float* tile, int stride, int rows, int cols, int mode);

} // namespace Quellmark::Fft
