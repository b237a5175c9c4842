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

// Processors with usable AVX but no AVX2.
constexpr RealFftClassDescription realFftClassAVX {
    "AVX",
    CpuFeatureAVX | CpuFeatureOsAvx,
    7,  // D
    avxLastTileFftHalfOrder, // R: also the largest blocks of the tiled path
    0,  // no bit reversal and block kernel band
    20, // first tiled order
    18, // S
    avxLargePlanSplitOrders,
    19, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 23, 0x800000 * 8 }, // copy first from h = 23, 64 MiB a step
    { buildSineTable_AVX, buildSplitTwiddlesForward_AVX, buildSplitTwiddlesInverse_AVX, buildBitReversalTable_AVX,
      buildRadix4Twiddles_AVX, buildLargeFftPlan_AVX },
    // The tile FFT transforms the blocks of the tiled path.
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAVX, false)], cfftRadix4Forward_AVX,
        cfftLargeTileFftForward_AVX, cfftLargeForward_AVX, cfftLargeTilePassForward_AVX },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAVX, true)], cfftRadix4Inverse_AVX,
        cfftLargeTileFftInverse_AVX, cfftLargeInverse_AVX, cfftLargeTilePassInverse_AVX },
      realSplitForward_AVX,
      realSplitInverse_AVX,
      bitReverseInPlace_SSE2, // the baseline's permutations serve both classes
      bitReverseCopy_SSE2,
      multiplyByConstantInPlace_AVX,
      zeroFill_AVX,
      bitReverseBlock_SSE2,
      gatherTile_AVX, // the tile copies serve both classes
      scatterTile_AVX,
      copyByteBlock_AVX },
};

FftStatus realFftGetSize_AVX (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassAVX, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_AVX (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassAVX, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_AVX (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassAVX, src, dst, spec, work);
}

FftStatus realFftInverse_AVX (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassAVX, src, dst, spec, work);
}

} // namespace Quellmark::Fft
