#pragma once

// Straight-line transforms of the smallest sizes: the whole real transform for
// N = 1..16 and the half-length complex transform for real orders 5 and 6.
// No checks, no tables, no work memory; src and dst may be the same buffer and
// need no alignment.

#include "fft/FftTypes.h"
#include "fft/InstructionSetNamespace.h"

namespace Quellmark::Fft
{

// The kernels' constants, each the float nearest to the exact value (its bits
// stated beside it); the kernels' results depend on these exact values.
namespace SmallKernelConstants
{
inline constexpr float c4 = 0x1.6a09e6p-1f;   // cos(pi/4)   0x3F3504F3
inline constexpr float c8 = 0x1.d906bcp-1f;   // cos(pi/8)   0x3F6C835E
inline constexpr float s8 = 0x1.87de2ap-2f;   // sin(pi/8)   0x3EC3EF15
inline constexpr float c16 = 0x1.f6297cp-1f;  // cos(pi/16)  0x3F7B14BE
inline constexpr float s16 = 0x1.8f8b84p-3f;  // sin(pi/16)  0x3E47C5C2
inline constexpr float c316 = 0x1.a9b662p-1f; // cos(3pi/16) 0x3F54DB31
inline constexpr float s316 = 0x1.1c73b4p-1f; // sin(3pi/16) 0x3F0E39DA
inline constexpr float r2 = 0x1.6a09e6p+0f;   // sqrt(2)     0x3FB504F3
} // namespace SmallKernelConstants

// A plain kernel and its scaled form share one body: the body passes every value
// the scaled form multiplies through one of these at the step where that happens.
// Kernels of every instruction set use them, each set its own copy.
inline namespace ZARN_FFT_ISA
{
namespace SmallKernelDetail
{
struct NoScaling
{
    float operator() (float v) const { return v; }
};

struct Scaling
{
    float scale;
    float operator() (float v) const { return v * scale; }
};
} // namespace SmallKernelDetail
} // namespace ZARN_FFT_ISA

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

// The index of a class's forward or inverse row; the baseline class runs the SSE2 rows.
constexpr int smallKernelRowIndex (ProcessorClass processorClass, bool inverse)
{
    const int column = processorClass <= ProcessorClassSSE2 ? 0 : processorClass - ProcessorClassSSE2;
    return (inverse ? numSmallKernelRows / 2 : 0) + column;
}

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
