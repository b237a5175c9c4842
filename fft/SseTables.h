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

// The first orders whose split tables take the two-level form.
constexpr int ssse3FirstTwoLevelSplitOrder = 19;
constexpr int sse41FirstTwoLevelSplitOrder = 20;
constexpr int atomFirstTwoLevelSplitOrder = 18;

} // namespace Quellmark::Fft
