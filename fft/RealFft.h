#pragma once

// Real FFT of N = 2^order floats (order 0..29) into a packed spectrum and back.
//
// Spectrum layout (PackedSpectrum): N floats R0, R(N/2), Re1, Im1, ..., Re(N/2-1), Im(N/2-1)
// with X[k] = sum x[n] e^(-2 pi i kn/N). The inverse sums the full conjugate-symmetric
// spectrum with e^(+2 pi i kn/N); unscaled, inverse(forward(x)) = N x.
//
// Scaling flag: FftScaleForward (forward × 1/N), FftScaleInverse (inverse × 1/N),
// FftScaleSymmetric (both × 1/sqrt N), FftScaleNone.
//
// Calling order: realFftGetSize -> allocate spec, init and work buffers of those sizes
// (allocAlignedBytes) -> realFftInit -> the init buffer may be freed -> any number of
// realFftForward / realFftInverse -> free the spec memory and the work buffer.
//
// Buffers: src and dst may be the same (in place) and need no alignment. A transform
// with a null work buffer allocates one for the call and frees it before returning
// (FftStatusNoMemory when that fails, with dst untouched). The library does not check
// that buffers are as large as the size query said.
//
// Threads: call selectProcessorClass once before the first set-up. After that, records
// are read-only, so transforms on distinct dst and work buffers may share one record.
// Every status is returned, nothing is logged or thrown.

#include "fft/FftTypes.h"
#include "fft/RealFftSpec.h"

namespace Quellmark::Fft
{

// Chooses the code path of this process from the processor's features. Returns 0,
// FftStatusUnknownCpuVendor (20) or FftStatusCpuNotSupported (36); the class is set anyway.
FftStatus selectProcessorClass();
ProcessorClass currentProcessorClass();

// For tests and tools whose results must not depend on the processor (wavetables built by
// the FFT, pinned renders): runs the process on `wanted` from now on and keeps later
// selectProcessorClass calls from changing it. Call it before the first set-up. False,
// with nothing changed, when this processor lacks the class's instruction sets.
bool pinProcessorClass (ProcessorClass wanted);

FftStatus realFftGetSize (int32_t order, int32_t flag, int32_t hint,
                          int32_t* specBytes, int32_t* initBytes, int32_t* workBytes);

// initBuffer may be null up to order 10. *spec is written only on success.
FftStatus realFftInit (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint,
                       uint8_t* specMemory, uint8_t* initBuffer);

FftStatus realFftForward (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);
FftStatus realFftInverse (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work);

// 64-byte aligned memory; null for n <= 0 or when memory is exhausted.
uint8_t* allocAlignedBytes (int32_t n);
float* allocAlignedFloats (int32_t n);
void freeAligned (void* p);

} // namespace Quellmark::Fft
