#pragma once

// The radix-4 complex FFT of the AVX and AVX2 classes, for the half-length transforms of real
// orders 8 to 19: n = 128 .. 262144 complex values, interleaved (re, im) floats, natural order
// in and out, no scaling. A decimation in time: the bit reversal is fused with the first stage
// (4-point DFTs when n is a power of 4, else 8-point DFTs), radix-4 passes follow, lengths
// above 2048 are done depth first by quarters, and the last pass writes the destination.
//
// src and dst are the same buffer or do not overlap; neither needs any alignment. The stages
// run in dst when it is 32-byte aligned and not the source, else in the work buffer (8n
// bytes, 64-byte aligned), which is then left undefined. The tables are those of AvxTables.h
// for the same n (a twiddle table of a longer transform of the same parity serves too).

#include <cstdint>

namespace Quellmark::Fft
{

void cfftRadix4Forward_AVX (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                            float* work);
void cfftRadix4Inverse_AVX (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                            float* work);
void cfftRadix4Forward_AVX2 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                             float* work);
void cfftRadix4Inverse_AVX2 (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                             float* work);

// The first stage alone, from src in natural order into target: the 4-point DFTs of the
// bit-reversed sequence in split quads (n a power of 4, at least 256) or its 8-point DFTs in
// split octets (n twice a power of 4, at least 128).
void bitReverseDft4Forward_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft4Inverse_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft8Forward_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft8Inverse_AVX (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft4Forward_AVX2 (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft4Inverse_AVX2 (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft8Forward_AVX2 (const float* src, float* target, const int32_t* bitReversalTable, int n);
void bitReverseDft8Inverse_AVX2 (const float* src, float* target, const int32_t* bitReversalTable, int n);

} // namespace Quellmark::Fft
