// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/RealFftSteps.h"
#include "fft/avx/AvxRadix4.h"
#include "fft/avx/AvxRealSplit.h"
#include "fft/avx/large/AvxLargeFft.h"
#include "fft/avx/large/AvxTileFft.h"
#include "fft/avx/tables/AvxTables.h"
#include "fft/avx/vector/AvxVectorHelpers.h"
#include "fft/classes/ProcessorDetection.h"
#include "fft/kernels/BitReversal.h"
#include "fft/kernels/SmallKernels.h"

namespace Quellmark::Fft
{

// Processors with usable AVX2, FMA, BMI1 and BMI2: the AVX members with fused multiply-adds,
// the same tables.
constexpr RealFftClassDescription realFftClassAVX2 {
    "AVX2",
    CpuFeatureAVX | CpuFeatureOsAvx | CpuFeatureAVX2,
    7,  // D
    avxLastTileFftHalfOrder, // R: also the largest blocks of the tiled path
    0,  // no bit reversal and block kernel band
    20, // first tiled order
    18, // S
    avxLargePlanSplitOrders,
    19, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 23, 0x800000 * 8 }, // copy first from h = 23, 64 MiB a step
    { buildSineTable_AVX2, buildSplitTwiddlesForward_AVX2, buildSplitTwiddlesInverse_AVX2, buildBitReversalTable_AVX2,
      buildRadix4Twiddles_AVX2, buildLargeFftPlan_AVX2 },
    // The tile FFT transforms the blocks of the tiled path.
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAVX2, false)], cfftRadix4Forward_AVX2,
        cfftLargeTileFftForward_AVX2, cfftLargeForward_AVX2, cfftLargeTilePassForward_AVX2 },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAVX2, true)], cfftRadix4Inverse_AVX2,
        cfftLargeTileFftInverse_AVX2, cfftLargeInverse_AVX2, cfftLargeTilePassInverse_AVX2 },
      realSplitForward_AVX2,
      realSplitInverse_AVX, // one routine for both classes
      bitReverseInPlace_SSE2, // the baseline's permutations serve both classes
      bitReverseCopy_SSE2,
      multiplyByConstantInPlace_AVX2,
      zeroFill_AVX2,
      bitReverseBlock_SSE2,
      gatherTile_AVX, // the tile copies serve both classes
      scatterTile_AVX,
      copyByteBlock_AVX2 },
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
