#pragma once

// Straight-line transforms of the smallest sizes: the whole real transform for
// N = 1..16 and the half-length complex transform for real orders 5 and 6.
// No checks, no tables, no work memory; src and dst may be the same buffer and
// need no alignment.

#include "FftTypes.h"

namespace Quellmark::Fft
{

// One row of the small-kernel table. Positions: real[o] = real transform of 2^o
// points (o = 0..5), complex[c] = complex transform of 2^c points (c = 0..6; the
// seventh position exists only in the AVX rows). Entries no caller selects are null.
struct SmallKernelRow
{
    PlainKernel real[6];
    ScaledKernel realScaled[6];
    PlainKernel complex[7];
    ScaledKernel complexScaled[7];
};

// Rows 0..5: forward rows of the classes SSE2, SSSE3, Atom, SSE4.1, AVX, AVX2;
// rows 6..11: their inverse rows in the same order. Processor classes 0 and 1
// both use the SSE2 rows.
constexpr int numSmallKernelRows = 12;
extern const SmallKernelRow smallRealFftKernelTable[numSmallKernelRows];

const SmallKernelRow& smallKernelRow (ProcessorClass processorClass, bool inverse);

void realFftDirectForward1_SSE2 (const float* src, float* dst);
void realFftDirectForwardScaled1_SSE2 (const float* src, float* dst, float scale);
void realFftDirectForward2_SSE2 (const float* src, float* dst);
void realFftDirectForwardScaled2_SSE2 (const float* src, float* dst, float scale);
void realFftDirectForward4_SSE2 (const float* src, float* dst);
void realFftDirectForwardScaled4_SSE2 (const float* src, float* dst, float scale);
void realFftDirectInverse4_SSE2 (const float* src, float* dst);
void realFftDirectInverseScaled4_SSE2 (const float* src, float* dst, float scale);
void realFftDirectForward8_SSE2 (const float* src, float* dst);
void realFftDirectForwardScaled8_SSE2 (const float* src, float* dst, float scale);
void realFftDirectInverse8_SSE2 (const float* src, float* dst);
void realFftDirectInverseScaled8_SSE2 (const float* src, float* dst, float scale);
void realFftDirectForward16_SSE2 (const float* src, float* dst);
void realFftDirectForwardScaled16_SSE2 (const float* src, float* dst, float scale);
void realFftDirectInverse16_SSE2 (const float* src, float* dst);
void realFftDirectInverseScaled16_SSE2 (const float* src, float* dst, float scale);
void cfftDirectForward16_SSE2 (const float* src, float* dst);
void cfftDirectForwardScaled16_SSE2 (const float* src, float* dst, float scale);
void cfftDirectInverse16_SSE2 (const float* src, float* dst);
void cfftDirectInverseScaled16_SSE2 (const float* src, float* dst, float scale);
void cfftDirectForward32_SSE2 (const float* src, float* dst);
void cfftDirectForwardScaled32_SSE2 (const float* src, float* dst, float scale);
void cfftDirectInverse32_SSE2 (const float* src, float* dst);
void cfftDirectInverseScaled32_SSE2 (const float* src, float* dst, float scale);

} // namespace Quellmark::Fft
