// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "RealFftClassDescription.h"
#include "RealFftMembers.h"
#include "RealFftSteps.h"
#include "ProcessorDetection.h"
#include "SmallKernels.h"

namespace Quellmark::Fft
{

// Processors with SSE4.1 whose AVX state the system does not save. Its members are still to come.
constexpr RealFftClassDescription realFftClassSSE41 {
    "SSE4.1",
    CpuFeatureSSE41,
    -1, // carries no order yet
    6,  // D
    17, // R
    0,  // no bit reversal and block kernel band
    19, // first tiled order
    20, // S
    makeLargePlanSplitTable ({ { 18, 20, { 4, 10 } }, { 21, 30, { 8, 14 } } }),
    19, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 23, 0x800000 * 8 }, // copy first from h = 23, 64 MiB a step
    {},                   // no table builders yet
    // Its rows of the small-kernel table; no other kernels yet.
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSE41, false)] },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSE41, true)] } },
};

FftStatus realFftGetSize_SSE41 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassSSE41, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_SSE41 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassSSE41, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_SSE41 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassSSE41, src, dst, spec, work);
}

FftStatus realFftInverse_SSE41 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassSSE41, src, dst, spec, work);
}

} // namespace Quellmark::Fft
