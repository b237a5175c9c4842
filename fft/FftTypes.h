#pragma once

// Status codes, scaling flags and processor classes shared by every part of the
// real-FFT library. The library knows nothing of JUCE; it is plain functions over
// caller-owned memory.

#include <cstddef>
#include <cstdint>

namespace Quellmark::Fft
{

// 0 success, negative errors, positive warnings.
using FftStatus = int32_t;

constexpr FftStatus FftStatusOk = 0;
constexpr FftStatus FftStatusBadLength = -6;
constexpr FftStatus FftStatusNullPointer = -8;
constexpr FftStatus FftStatusNoMemory = -9;
constexpr FftStatus FftStatusBadOrder = -15;
constexpr FftStatus FftStatusBadFlag = -16;
constexpr FftStatus FftStatusWrongSpec = -17;
constexpr FftStatus FftStatusUnknownCpuVendor = 20;
constexpr FftStatus FftStatusCpuNotSupported = 36;
constexpr FftStatus FftStatusCacheSizeUnknown = 37;

// The flag of the size query and the set-up.
using FftScaling = int32_t;
constexpr FftScaling FftScaleForward = 1;   // forward × 1/N
constexpr FftScaling FftScaleInverse = 2;   // inverse × 1/N
constexpr FftScaling FftScaleSymmetric = 4; // both × 1/√N
constexpr FftScaling FftScaleNone = 8;

// The column of the dispatch table.
using ProcessorClass = int32_t;
constexpr ProcessorClass ProcessorClassBaseline = 0;
constexpr ProcessorClass ProcessorClassSSE2 = 1;
constexpr ProcessorClass ProcessorClassSSSE3 = 2;
constexpr ProcessorClass ProcessorClassAtom = 3;
constexpr ProcessorClass ProcessorClassSSE41 = 4;
constexpr ProcessorClass ProcessorClassAVX = 5;
constexpr ProcessorClass ProcessorClassAVX2 = 6;
constexpr int numProcessorClasses = 7;

constexpr int maxOrder = 29;

// Kernel signatures of the small direct transforms (no checks, no result).
using PlainKernel = void (*)(const float* src, float* dst);
using ScaledKernel = void (*)(const float* src, float* dst, float scale);

} // namespace Quellmark::Fft
