// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/RealFftSteps.h"
#include "fft/classes/ProcessorDetection.h"
#include "fft/kernels/BitReversal.h"
#include "fft/kernels/SmallKernels.h"
#include "fft/large/TileCopies.h"
#include "fft/sse/SseRadix4.h"
#include "fft/sse/SseRealSplit.h"
#include "fft/sse/large/SseLargeFft.h"
#include "fft/sse/tables/SseTables.h"
#include "fft/sse/vector/SseVectorHelpers.h"
#include "fft/tables/Radix4Tables.h"

namespace Quellmark::Fft
{

// Processors with SSE4.1 whose AVX state the system does not save: the SSSE3 class's routines
// with the two-level split tables one order later and their own tiled plan.
constexpr RealFftClassDescription realFftClassSSE41 {
    "SSE4.1",
    CpuFeatureSSE41,
    6,  // D
    ssse3LastRadix4HalfOrder, // R: also the largest blocks of the tiled path
    0,  // no bit reversal and block kernel band
    19, // first tiled order
    sse41FirstTwoLevelSplitOrder, // S
    sse41LargePlanSplitOrders,
    19, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 23, 0x800000 * 8 }, // copy first from h = 23, 64 MiB a step
    { buildSineTable_SSE41, buildSplitTwiddlesForward_SSE41, buildSplitTwiddlesInverse_SSE41, buildBitReversalTable,
      buildRadix4Twiddles_SSSE3, buildLargeFftPlan_SSE41 },
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSE41, false)], cfftRadix4Forward_SSE41,
        cfftRadix4ForwardBlock_SSE41, cfftLargeForward_SSE41, cfftLargeTilePassForward_SSE41 },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSE41, true)], cfftRadix4Inverse_SSE41,
        cfftRadix4InverseBlock_SSE41, cfftLargeInverse_SSE41, cfftLargeTilePassInverse_SSE41 },
      realSplitForward_SSE41,
      realSplitInverse_SSE41,
      bitReverseInPlace_SSE2,
      bitReverseCopy_SSE2,
      multiplyByConstantInPlace_SSE41,
      zeroFill_SSE41,
      bitReverseBlock_SSE2,
      gatherTile_SSE2,
      scatterTile_SSE2,
      copyByteBlock_SSE41 },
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
