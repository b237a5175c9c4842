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

#include <cstdint>

namespace Quellmark::Fft
{

float* buildSineTable_AVX (int order, float* out);
float* buildSplitTwiddlesForward_AVX (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_AVX (int order, const float* sine, int sineOrder, float* out);
int32_t* buildBitReversalTable_AVX (int h, int32_t* out);
float* buildRadix4Twiddles_AVX (int k, const float* sine, int sineOrder, float* out);

float* buildSineTable_AVX2 (int order, float* out);
float* buildSplitTwiddlesForward_AVX2 (int order, const float* sine, int sineOrder, float* out);
float* buildSplitTwiddlesInverse_AVX2 (int order, const float* sine, int sineOrder, float* out);
int32_t* buildBitReversalTable_AVX2 (int h, int32_t* out);
float* buildRadix4Twiddles_AVX2 (int k, const float* sine, int sineOrder, float* out);

// The first order whose split tables take the two-level form.
constexpr int avxFirstTwoLevelSplitOrder = 18;

} // namespace Quellmark::Fft
