#pragma once

// The radix-4 complex FFT of the SSSE3, SSE4.1 and Atom classes: one routine of each kind
// serves all three, so they give the same bits. n = 2^m complex values, interleaved (re, im)
// floats, no scaling, tables of SseTables.h for this n; the twiddles and the work area (8n
// bytes) are 16-byte aligned, the data needs only 4-byte alignment. A decimation in time:
// 4-point DFTs (the first radix-4 stage), radix-4 stages of span 4, 16, .. while four spans
// fit below n, and a closing stage that is radix-4 (m even) or radix-2 (m odd). Between the
// stages the values are in split-quad order: four real parts, then four imaginary parts.
// Above 2048 values the stages of span 4 to 256 run block by block on 16 KB blocks; the
// blocking changes no bit.
//
// The direct kernels take natural order (n >= 16) and fold the bit reversal into their first
// stage; src and dst are the same buffer or do not overlap. The stages run in dst when it is
// 16-byte aligned and not the source, else in the work area, which is then left undefined.
// The bit-reversal table is buildBitReversalTable (m).
//
// The block kernels take bit-reversed data (n >= 32) and transform it in place; aligned data
// holds the stages itself, other data goes through the work area. interleaveOutput 1 leaves
// interleaved values, any other value split quads.

#include <cstdint>

namespace Quellmark::Fft
{

void cfftRadix4Forward_SSSE3 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                              float* work);
void cfftRadix4Inverse_SSSE3 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                              float* work);
void cfftRadix4ForwardBlock_SSSE3 (float* data, int n, const float* twiddles, float* work, int interleaveOutput);
void cfftRadix4InverseBlock_SSSE3 (float* data, int n, const float* twiddles, float* work, int interleaveOutput);

// The same routines under the names of the classes that run them.
inline constexpr auto* cfftRadix4Forward_SSE41 = cfftRadix4Forward_SSSE3;
inline constexpr auto* cfftRadix4Inverse_SSE41 = cfftRadix4Inverse_SSSE3;
inline constexpr auto* cfftRadix4ForwardBlock_SSE41 = cfftRadix4ForwardBlock_SSSE3;
inline constexpr auto* cfftRadix4InverseBlock_SSE41 = cfftRadix4InverseBlock_SSSE3;
inline constexpr auto* cfftRadix4Forward_Atom = cfftRadix4Forward_SSSE3;
inline constexpr auto* cfftRadix4Inverse_Atom = cfftRadix4Inverse_SSSE3;
inline constexpr auto* cfftRadix4ForwardBlock_Atom = cfftRadix4ForwardBlock_SSSE3;
inline constexpr auto* cfftRadix4InverseBlock_Atom = cfftRadix4InverseBlock_SSSE3;

} // namespace Quellmark::Fft
