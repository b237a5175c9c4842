#pragma once

// The members behind the seven entry points, one set per processor class, and the
// dispatch table that routes each entry point to the member of the current class.

#include "RealFftSpec.h"

namespace Quellmark::Fft
{

struct RealFftMembers
{
    FftStatus (*getSize) (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
    uint8_t* (*allocBytes) (int32_t n);
    FftStatus (*init) (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
    float* (*allocFloats) (int32_t n);
    FftStatus (*forward) (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
    void (*freeAligned) (void* p);
    FftStatus (*inverse) (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
};

// One column per processor class.
extern const RealFftMembers realFftDispatchTable[numProcessorClasses];

FftStatus realFftGetSize_SSE2 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);
FftStatus realFftInit_SSE2 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer);
FftStatus realFftForward_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
uint8_t* allocAlignedBytes_SSE2 (int32_t n);
float* allocAlignedFloats_SSE2 (int32_t n);
void freeAligned_SSE2 (void* p);

// Bands of the baseline class: direct complex kernels up to this order, radix-4
// kernels up to this half-order (h = order - 1).
constexpr int sse2LastDirectOrder = 6;
constexpr int sse2LastRadix4HalfOrder = 15;

// Highest order whose set-up this build carries; higher orders report FftStatusOrderNotBuilt.
constexpr int32_t highestBuiltOrder = 15;

} // namespace Quellmark::Fft
