#pragma once

// Vector helpers of the SSSE3, SSE4.1 and Atom classes: zero a block of bytes or floats, scale
// floats in place, copy bytes. The entry functions check their pointers (FftStatusNullPointer),
// then their length (FftStatusBadLength for a length <= 0); the kernels check nothing and need
// a length of at least 1. Zeroing writes zero bytes, copying copies bytes, scaling computes
// every product x c once in single precision: the classes differ in speed only. Blocks large
// enough to outgrow the largest cache, by the descriptors of cpuid leaf 2
// (LargeCacheDescriptors.h, asked on every such call), bypass the cache with non-temporal
// stores; the ways the kernels take are in SseVectorHelperPaths.h.
//
// The SSE4.1 class runs the SSSE3 routines, and the Atom class the SSSE3 zero kernel; the Atom
// copy kernel is its own, with smaller blocks and limits.

#include "fft/FftTypes.h"
#include "fft/classes/ProcessorDetection.h"

namespace Quellmark::Fft
{

FftStatus zeroFill_SSSE3 (void* p, int32_t bytes);
FftStatus zeroFloats_SSSE3 (float* p, int32_t n);
void* zeroFillKernel_SSSE3 (void* p, int32_t bytes);
// c == 1 leaves the data alone, NaNs included; c == 0 (of either sign) writes +0.
FftStatus multiplyByConstantInPlace_SSSE3 (float c, float* data, int32_t n);
void multiplyByConstantKernel_SSSE3 (float c, float* data, int32_t n);
// src and dst must not overlap.
FftStatus copyByteBlock_SSSE3 (const void* src, void* dst, int32_t bytes);
void* copyByteBlockKernel_SSSE3 (const void* src, void* dst, int32_t bytes);

FftStatus zeroFill_Atom (void* p, int32_t bytes);
FftStatus zeroFloats_Atom (float* p, int32_t n);
FftStatus multiplyByConstantInPlace_Atom (float c, float* data, int32_t n);
void multiplyByConstantKernel_Atom (float c, float* data, int32_t n);
FftStatus copyByteBlock_Atom (const void* src, void* dst, int32_t bytes);
void* copyByteBlockKernel_Atom (const void* src, void* dst, int32_t bytes);

// The zero and copy kernels asking `processor` for the cache size where a block is large; the
// kernels above ask this processor.
void* zeroFillKernelAsking_SSSE3 (void* p, int32_t bytes, const CpuidSource& processor);
void* copyByteBlockKernelAsking_SSSE3 (const void* src, void* dst, int32_t bytes, const CpuidSource& processor);
void* copyByteBlockKernelAsking_Atom (const void* src, void* dst, int32_t bytes, const CpuidSource& processor);

// The same routines under the names of the classes that run them.
inline constexpr auto* zeroFill_SSE41 = zeroFill_SSSE3;
inline constexpr auto* zeroFloats_SSE41 = zeroFloats_SSSE3;
inline constexpr auto* zeroFillKernel_SSE41 = zeroFillKernel_SSSE3;
inline constexpr auto* zeroFillKernel_Atom = zeroFillKernel_SSSE3;
inline constexpr auto* multiplyByConstantInPlace_SSE41 = multiplyByConstantInPlace_SSSE3;
inline constexpr auto* multiplyByConstantKernel_SSE41 = multiplyByConstantKernel_SSSE3;
inline constexpr auto* copyByteBlock_SSE41 = copyByteBlock_SSSE3;
inline constexpr auto* copyByteBlockKernel_SSE41 = copyByteBlockKernel_SSSE3;

} // namespace Quellmark::Fft
