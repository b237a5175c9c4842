#pragma once

// The tile FFT of the AVX and AVX2 classes: the complex FFT of one block of the tiled path
// (AvxLargeFft.h) whose n values (interleaved (re, im) floats, n a power of 2 from 128; the
// tiled path passes 2^15 .. 2^18) are already in bit-reversed order. In place; the block then
// holds X[k] in natural order, in split-octet order (each run of eight values as eight real
// parts, then eight imaginary parts) unless interleaveOutput is 1. No scaling.
//
// It is the radix-4 path (AvxRadix4.h) without the bit reversal: its first stage takes 4-point
// DFTs (n a power of 4) or 8-point DFTs of consecutive values, and from there on it runs the
// radix-4 path's 4-to-16 stage and radix-4 pass, depth first by quarters above 2048 values.
// The stages run in the block when it is 32-byte aligned, else in the work buffer (8n bytes,
// 64-byte aligned), which an aligned block leaves untouched. The twiddles are the radix-4
// table built for n (AvxTables.h).

#include <cstdint>

namespace Quellmark::Fft
{

void cfftLargeTileFftForward_AVX (float* block, int n, const float* twiddles, float* work, int interleaveOutput);
void cfftLargeTileFftInverse_AVX (float* block, int n, const float* twiddles, float* work, int interleaveOutput);
void cfftLargeTileFftForward_AVX2 (float* block, int n, const float* twiddles, float* work, int interleaveOutput);
void cfftLargeTileFftInverse_AVX2 (float* block, int n, const float* twiddles, float* work, int interleaveOutput);

// The first stages, from `length` values (a multiple of 32) at source to target, which may be
// the source. The 4-point stage writes the DFT of each quad of consecutive values (inputs 0,
// 2, 1, 3 in that order) in split-quad order; it has no products and serves both classes. The
// 8-point stage writes the DFT of each octet (inputs 0, 4, 2, 6, 1, 5, 3, 7) in split-octet
// order; the AVX2 one fuses its sqrt(1/2) products.
void cfftDft4StageForward_AVX (const float* source, float* target, int length);
void cfftDft4StageInverse_AVX (const float* source, float* target, int length);
void cfftDft8StageForward_AVX (const float* source, float* target, int length);
void cfftDft8StageInverse_AVX (const float* source, float* target, int length);
void cfftDft8StageForward_AVX2 (const float* source, float* target, int length);
void cfftDft8StageInverse_AVX2 (const float* source, float* target, int length);

} // namespace Quellmark::Fft
