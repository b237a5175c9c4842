#pragma once

// Natural-order radix-4 complex FFT kernels of the baseline class, for the
// half-length transform of real orders 7..15 (n = 64..16384 complex points).
// Interleaved (re, im) floats in and out; the bit reversal is folded into the
// first pass. No checks, no scaling. src == dst is allowed; src and dst need no
// alignment; twiddles and work are 16-byte aligned, work holds n complex values.

#include <cstdint>

namespace Quellmark::Fft
{

void cfftRadix4Forward_SSE2 (const float* src, float* dst, int n, const float* twiddles,
                             const int32_t* bitReversalTable, float* work);
void cfftRadix4Inverse_SSE2 (const float* src, float* dst, int n, const float* twiddles,
                             const int32_t* bitReversalTable, float* work);

} // namespace Quellmark::Fft
