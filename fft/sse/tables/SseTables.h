#pragma once

// Set-up tables of the SSSE3, SSE4.1 and Atom classes. Every builder writes one table at out
// and returns the first 64-byte boundary after the room the table takes. The three classes
// write the same values; they differ in the arrangement of the split tables and in the order
// from which those take their two-level form.
//
// Trigonometric values come from a quarter-wave sine table S of sine order b
// (S[j] = sin(2 pi j / 2^b)), folded by quadrant; a negation is 0 - x, so no zero is -0.
//
//   sine table: N/4 + 1 floats sin(2 pi j/N).
//   radix-4 twiddles for 2^k points: the stages of length L = 16, 64, .. 4^(k/2), each in
//     groups of four j (j < L/4): cos and -sin of j, 2j and 3j times 2 pi/L, four floats a
//     run; for odd k a closing radix-2 block follows, groups of four j (j < 2^k/2) of cos and
//     -sin of 2 pi j/2^k. 2^k * 8 bytes are reserved. One table serves both directions.
//   split tables, single form: N/4 entries for k = 1..N/4, forward (0.5 cos, 0.5 - 0.5 sin)
//     of 2 pi k/N, inverse W_N^k = (cos, -sin). Two-level form (forward = inverse): 1024 fine
//     entries W_N^m, m = 1..1024, then N/4096 coarse entries W_N^(1024 t) as plain pairs in
//     natural order.
//     SSSE3 and SSE4.1: pairs, neighbours swapped (position 2p holds k = 2p + 2, 2p + 1 holds
//     k = 2p + 1). Atom: groups of four k = 4g+1..4g+4, lanes k = 4g+2, 4g+1, 4g+4, 4g+3, the
//     four first fields, then the four second fields.
//   bit-reversal table (Atom; the others use buildBitReversalTable): 2^(h-2) entries
//     2 rev(i) (h - 2 bits), then a 0.
//
// The tiled plan (SSSE3 and SSE4.1: orders 19..29, Atom: 17..29; h = order - 1), written by
// the shared plan builder (LargePlanTables.h) with the class's own split table below:
//   the whole-array bit-reversal table at the first order (h = 18, Atom 16), else the block
//     table of 64 x 64 tiles (Atom: 32 x 32);
//   radix-4 twiddles for the innermost block length;
//   level tables, the deepest level first (LargePlanTables.h), 2^(g-1) * 8 bytes each.
//   The work size is the largest of the block kernel's 2^d * 8 bytes, the combine tile's
//   2^B * 8 and, with tiled bit reversal, the two bit-reversal tiles (65536, Atom 16384).

#include "fft/RealFftClassDescription.h"

#include <cstdint>

namespace Quellmark::Fft
{

float* buildSineTable_SSSE3 (int order, float* out);
float* buildSineTable_SSE41 (int order, float* out);
float* buildSineTable_Atom (int order, float* out);

float* buildSplitTwiddlesForward_SSSE3 (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_SSSE3 (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesForward_SSE41 (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_SSE41 (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesForward_Atom (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_Atom (int order, const float* sine, int sineOrder, float* out);

// Also the SSE4.1 class's builder.
float* buildRadix4Twiddles_SSSE3 (int k, const float* sine, int sineOrder, float* out);
float* buildRadix4Twiddles_Atom (int k, const float* sine, int sineOrder, float* out);

int32_t* buildBitReversalTable_Atom (int h, int32_t* out);

// The splits (A, B) of a level of half-order g: 2^A blocks combined on tiles of 2^B values.
// The two SSE classes differ at g = 20 only.
constexpr LargePlanSplitTable ssse3LargePlanSplitOrders =
    makeLargePlanSplitTable ({ { 18, 19, { 4, 10 } }, { 20, 20, { 6, 12 } }, { 21, 30, { 8, 14 } } });
constexpr LargePlanSplitTable sse41LargePlanSplitOrders =
    makeLargePlanSplitTable ({ { 18, 20, { 4, 10 } }, { 21, 30, { 8, 14 } } });
constexpr LargePlanSplitTable atomLargePlanSplitOrders =
    makeLargePlanSplitTable ({ { 16, 19, { 4, 10 } }, { 20, 21, { 6, 14 } }, { 22, 30, { 8, 14 } } });

// Blocks up to this half-order go to the radix-4 block kernel, larger ones are levels.
constexpr int ssse3LastRadix4HalfOrder = 17;
constexpr int atomLastRadix4HalfOrder = 15;

// The tiled plan at out; sets the record's twiddles, level tables and work size and returns
// where the split tables start. sineEnd is not used.
float* buildLargeFftPlan_SSSE3 (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out,
                                const float* sineEnd);
float* buildLargeFftPlan_SSE41 (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out,
                                const float* sineEnd);
float* buildLargeFftPlan_Atom (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out,
                               const float* sineEnd);
// One level and the levels below it; returns its level table's start + 2^(g-1) * 8 bytes.
float* buildLargeFftPlanLevel_SSSE3 (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out);
float* buildLargeFftPlanLevel_SSE41 (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out);
float* buildLargeFftPlanLevel_Atom (RealFftSpec& spec, int g, const float* sine, int sineOrder, int depth, float* out);
// The block bit-reversal table for tiles of 2^tileOrder x 2^tileOrder values (the Atom plan
// takes 5), as buildBlockBitReversalTable (LargePlanTables.h) writes it.
int32_t* buildBlockBitReversalTable_Atom (int h, int tileOrder, int32_t* out);

// The first orders whose split tables take the two-level form.
constexpr int ssse3FirstTwoLevelSplitOrder = 19;
constexpr int sse41FirstTwoLevelSplitOrder = 20;
constexpr int atomFirstTwoLevelSplitOrder = 18;

} // namespace Quellmark::Fft
