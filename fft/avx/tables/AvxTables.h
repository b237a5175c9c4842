#pragma once

// Set-up tables of the AVX and AVX2 classes. Every builder writes one table at out and returns
// the first 64-byte boundary after the room the table takes. The AVX2 members write the same
// tables bit for bit.
//
// Trigonometric values come from a quarter-wave sine table S of sine order b
// (S[j] = sin(2 pi j / 2^b)), folded by quadrant; a negation is 0 - x, so no zero is -0.
//
//   sine table: N/4 + 1 floats sin(2 pi j/N) (orders above 10 only).
//   split tables: below N = 2^18, N/4 complex entries for k = 1..N/4, pair-swapped (position
//     2p holds k = 2p + 2, 2p + 1 holds k = 2p + 1); forward (0.5 cos, 0.5 - 0.5 sin) of
//     2 pi k/N, inverse W_N^k = (cos, -sin). From N = 2^18 both directions hold the same two
//     parts: 1024 fine entries W_N^m, m = 1..1024, pair-swapped, then N/4096 coarse entries
//     W_N^(1024 M) in natural order.
//   bit-reversal table: 2^(h-2) entries 2 rev(i) (h - 2 bits), then a 0.
//   radix-4 twiddles for 2^k points: stages L = 16 (k even) or 32 (k odd), then times 4 up to
//     2^k; a stage is groups of eight j (one group of four for L = 16), each group six runs:
//     cos and -sin of j, 2j and 3j times 2 pi/L. 2^k * 8 bytes are reserved.
//
// The tiled plan (orders 20..29, h = order - 1), behind the header:
//   block bit-reversal table: 2^(h-12) tile entries 64 rev(t) (h - 12 bits: the first
//     element of the tile that tile t of 64 x 64 values is exchanged with), then the in-tile
//     part for one 4096-value tile, 1025 words: the pairs (4i, 4 rev(i)) of the ten-bit
//     reversal for i < rev(i) in increasing i, a 0, the self-reversed 4i (i > 0) in
//     decreasing i, a final 0.
//   radix-4 twiddles for the innermost block length 2^d (the tile FFT's table).
//   level tables, the deepest level first: a level of half-order g joins 2^A blocks of
//     G = 2^(g - A) values. For each column group q (64 columns) and each pass p of length
//     L = G 4^(p+1), per octet of positions x = r G + 64q + 8o + t (lanes t = 0..7), eight
//     floats cos then eight -sin of m x (2 pi/L) for m = 1, 2, 3; a pass but the last covers
//     r < 4^p, the last only r < 4^p / 2 and m = 1, 2. 2^(g-1) * 8 bytes are reserved.
//   The work size is the largest of the tile FFT's 2^d * 8 bytes, the combine tile's
//   2^(A + 6) * 8 and the two bit-reversal tiles' 65536.

#include "fft/RealFftClassDescription.h"

#include <cstdint>

namespace Quellmark::Fft
{

// The split of a level of half-order g: 2^A blocks, combined on tiles of 2^A x 64 values.
constexpr LargePlanSplitTable avxLargePlanSplitOrders =
    makeLargePlanSplitTable ({ { 19, 22, { 4, 10 } }, { 23, 30, { 8, 14 } } });
// Blocks up to this half-order are transformed by the tile FFT, larger ones are levels.
constexpr int avxLastTileFftHalfOrder = 18;

float* buildSineTable_AVX (int order, float* out);
float* buildSplitTwiddlesForward_AVX (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_AVX (int order, const float* sine, int sineOrder, float* out);
int32_t* buildBitReversalTable_AVX (int h, int32_t* out);
float* buildRadix4Twiddles_AVX (int k, const float* sine, int sineOrder, float* out);
// Writes the block bit-reversal table at out, then the plan's tables; sets the record's
// twiddles, level tables and work size and returns where the split tables start. sineEnd
// is not used.
float* buildLargeFftPlan_AVX (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out,
                              const float* sineEnd);
// One level and the levels below it; returns its level table's start + 2^(g-1) * 8 bytes.
float* buildLargeFftPlanLevel_AVX (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out);
// The tile part for tiles of 2^tileOrder x 2^tileOrder values, then the in-tile part.
int32_t* buildBlockBitReversalTable_AVX (int h, int tileOrder, int32_t* out);
// The in-tile part for a tile of 2^k values: 2^(k-2) + 1 words; k < 2 writes nothing.
int32_t* buildBlockBitReversalTail_AVX (int k, int32_t* out);

float* buildSineTable_AVX2 (int order, float* out);
float* buildSplitTwiddlesForward_AVX2 (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_AVX2 (int order, const float* sine, int sineOrder, float* out);
int32_t* buildBitReversalTable_AVX2 (int h, int32_t* out);
float* buildRadix4Twiddles_AVX2 (int k, const float* sine, int sineOrder, float* out);
float* buildLargeFftPlan_AVX2 (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out,
                               const float* sineEnd);
float* buildLargeFftPlanLevel_AVX2 (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out);
int32_t* buildBlockBitReversalTable_AVX2 (int h, int tileOrder, int32_t* out);
int32_t* buildBlockBitReversalTail_AVX2 (int k, int32_t* out);

// The first order whose split tables take the two-level form.
constexpr int avxFirstTwoLevelSplitOrder = 18;

} // namespace Quellmark::Fft
