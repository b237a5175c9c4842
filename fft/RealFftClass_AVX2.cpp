// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "RealFftClassDescription.h"
#include "RealFftMembers.h"
#include "RealFftSteps.h"
#include "AvxRadix4.h"
#include "AvxRealSplit.h"
#include "AvxTables.h"
#include "AvxVectorHelpers.h"
#include "ProcessorDetection.h"
#include "SmallKernels.h"

namespace Quellmark::Fft
{

// Processors with usable AVX2, FMA, BMI1 and BMI2: the AVX members with fused multiply-adds,
// the same tables. Orders 20 and up are still to come.
constexpr RealFftClassDescription realFftClassAVX2 {
    "AVX2",
    CpuFeatureAVX | CpuFeatureOsAvx | CpuFeatureAVX2,
    19, // highest carried order
    7,  // D
    18, // R
    0,  // no bit reversal and block kernel band
    20, // first tiled order
    18, // S
    makeLargePlanSplitTable ({ { 19, 22, { 4, 10 } }, { 23, 30, { 8, 14 } } }),
    19, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 23, 0x800000 * 8 }, // copy first from h = 23, 64 MiB a step
    { buildSineTable_AVX2, buildSplitTwiddlesForward_AVX2, buildSplitTwiddlesInverse_AVX2, buildBitReversalTable_AVX2,
      buildRadix4Twiddles_AVX2, nullptr }, // the tiled plan
    // The tiled path is still to come; the radix-4 path does its own bit reversal.
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAVX2, false)], cfftRadix4Forward_AVX2, nullptr, nullptr },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAVX2, true)], cfftRadix4Inverse_AVX2, nullptr, nullptr },
      realSplitForward_AVX2,
      realSplitInverse_AVX, // one routine for both classes
      nullptr,
      nullptr,
      multiplyByConstantInPlace_AVX2,
      zeroFill_AVX2 },
};

FftStatus realFftGetSize_AVX2 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassAVX2, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_AVX2 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassAVX2, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_AVX2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassAVX2, src, dst, spec, work);
}

FftStatus realFftInverse_AVX2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassAVX2, src, dst, spec, work);
}

} // namespace Quellmark::Fft
