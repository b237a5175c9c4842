#pragma once

// Vector helpers of the AVX and AVX2 classes: zero a block of bytes or floats, scale floats in
// place, copy bytes. The entry functions check their pointers (FftStatusNullPointer), then
// their length (FftStatusBadLength for a length <= 0); the kernels check nothing and need a
// length of at least 1. Zeroing writes zero bytes, copying copies bytes, and scaling computes
// every product x c once in single precision (never fused). Where a routine serves both
// classes, the AVX2 class uses the AVX one. The ways they take are in AvxVectorHelperPaths.h.

#include "fft/FftTypes.h"

namespace Quellmark::Fft
{

FftStatus zeroFill_AVX (void* p, int32_t bytes);
FftStatus zeroFloats_AVX (float* p, int32_t n);
// Blocks up to 2 MB; cached stores.
void* zeroFillKernel_AVX (void* p, int32_t bytes);
// Larger blocks: streaming stores when the block is larger than the largest cache.
void* zeroFillLargeKernel_AVX (void* p, int32_t bytes);
// The streaming stores alone, closed by a store fence; for blocks of 64 bytes and more.
void zeroFillStreaming_AVX (void* p, int64_t bytes);
// c == 1 leaves the data alone; c == 0 (of either sign) writes +0.
FftStatus multiplyByConstantInPlace_AVX (float c, float* data, int32_t n);
// src and dst must not overlap.
FftStatus copyByteBlock_AVX (const void* src, void* dst, int32_t bytes);
void* copyByteBlockKernel_AVX (const void* src, void* dst, int32_t bytes);      // below 32 KB
void copyByteBlockLargeKernel_AVX (const void* src, void* dst, int32_t bytes); // from 32 KB

FftStatus zeroFill_AVX2 (void* p, int32_t bytes);
FftStatus zeroFloats_AVX2 (float* p, int32_t n);
void* zeroFillLargeKernel_AVX2 (void* p, int32_t bytes);
void zeroFillStreaming_AVX2 (void* p, int64_t bytes);
FftStatus multiplyByConstantInPlace_AVX2 (float c, float* data, int32_t n);
FftStatus copyByteBlock_AVX2 (const void* src, void* dst, int32_t bytes);
void copyByteBlockKernel_AVX2 (const void* src, void* dst, int32_t bytes);

} // namespace Quellmark::Fft
