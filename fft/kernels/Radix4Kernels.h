#pragma once

// Radix-4 complex FFT kernels of the baseline class. No checks, no scaling; twiddles
// (buildRadix4Twiddles for n) and work (n complex values) are 16-byte aligned.
//
// The natural-order kernels serve the half-length transform of real orders 7..15
// (n = 64..16384 complex points): interleaved (re, im) floats in and out, the bit reversal
// folded into the first pass. src == dst is allowed; src and dst need no alignment.
//
// The block kernels take data already in bit-reversed order and transform it in place:
// real order 16 after a whole-array bit reversal, and the leaves of the tiled path. With
// interleaveOutput 1 the result is interleaved; with any other value it stays in
// quad-split layout (each group of four elements as four real parts, then four imaginary
// parts). n >= 32 for odd log2 n, n >= 64 for even. Aligned data is transformed in place
// and the work area is not touched; other data goes through the work area.

#include <cstdint>

namespace Quellmark::Fft
{

void cfftRadix4Forward_SSE2 (const float* src, float* dst, int n, const float* twiddles,
                             const int32_t* bitReversalTable, float* work);
void cfftRadix4Inverse_SSE2 (const float* src, float* dst, int n, const float* twiddles,
                             const int32_t* bitReversalTable, float* work);

void cfftRadix4ForwardBlock_SSE2 (float* data, int n, const float* twiddles, float* work, int interleaveOutput);
void cfftRadix4InverseBlock_SSE2 (float* data, int n, const float* twiddles, float* work, int interleaveOutput);

} // namespace Quellmark::Fft
