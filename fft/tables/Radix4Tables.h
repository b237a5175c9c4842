#pragma once

// Tables of the radix-4 band: the bit-reversal table that the first pass reads
// its input through, and the per-pass twiddle blocks in order of use.

#include <cstdint>

namespace Quellmark::Fft
{

// For h >= 2: 2^(h-2) entries 2*rev(i) (h-2 bits reversed), then a 0 terminator;
// returns the first 64-byte boundary after the terminator. For h < 2 writes
// nothing and returns out. out needs only 4-byte alignment.
int32_t* buildBitReversalTable (int h, int32_t* out);

// The twiddle blocks of the radix-4 passes for L = 2^h complex points, read from
// the quarter-wave sine table of sine order sineOrder. Reserves 8*L bytes and
// returns the first 64-byte boundary at or after out + 8*L bytes. out is 64-byte aligned.
float* buildRadix4Twiddles (int h, const float* sine, int sineOrder, float* out);

} // namespace Quellmark::Fft
