#pragma once

// The bit-reversal permutations of complex float sequences (interleaved re, im; 8 bytes an
// element) that put data into the order the block kernels and the tiled path expect.
// Element i moves to rev_h(i), h = log2 n; each permutation is its own inverse. They check
// nothing and return nothing; data needs only 4-byte alignment (16-byte aligned data takes
// aligned moves, with the same result).
//
// Baseline code that any processor class may call: the other classes use these routines
// as their own members.

#include <cstdint>

namespace Quellmark::Fft
{

// n = 2^h, h >= 3; table as buildBitReversalTable (h) writes it, of which entries
// 0 .. n/16 - 1 are read (n = 8 reads none).
void bitReverseInPlace_SSE2 (float* data, int n, const int32_t* table);

// dst = bit-reversed src; the buffers must not overlap and src stays unchanged. Up to
// 32768 elements it reads src in order, above it writes dst in order.
void bitReverseCopy_SSE2 (const float* src, float* dst, int n, const int32_t* table);

// One contiguous tile of n = 2^k elements (k >= 2, even), in place, by the in-tile swap
// table of buildBlockBitReversalTable with 2t = k: the pairs (4i, 4 rev(i)) for the
// groups i < rev(i) of four elements, a 0, the self-reversed 4i, a final 0.
void bitReverseBlock_SSE2 (float* tile, int n, const int32_t* inTileTable);

} // namespace Quellmark::Fft
