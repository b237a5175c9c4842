#pragma once

// Checked vector helpers: each checks its pointers first (FftStatusNullPointer),
// then its length (FftStatusBadLength for a length <= 0), then runs its kernel.

#include "fft/FftTypes.h"

namespace Quellmark::Fft
{

// data *= scale. Nothing for scale 1; a +0 fill for scale 0 of either sign.
FftStatus multiplyByConstantInPlace_SSE2 (float scale, float* data, int32_t n);
void multiplyByConstantKernel_SSE2 (float scale, float* data, int32_t n);

FftStatus zeroFloats_SSE2 (float* data, int32_t n);
FftStatus zeroFill_SSE2 (void* p, int32_t bytes);
void* zeroFillKernel_SSE2 (void* p, size_t bytes);

// src and dst must not overlap.
FftStatus copyByteBlock_SSE2 (const void* src, void* dst, int32_t bytes);
void* copyByteBlockKernel_SSE2 (const void* src, void* dst, size_t bytes);

} // namespace Quellmark::Fft
