// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/RealFftSteps.h"
#include "fft/AlignedMemory.h"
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

// Processors with SSSE3 but neither MOVBE nor SSE4.1; orders 19 and up by the tiled path
// (SseLargeFft.h). The permutations and tile copies are the baseline's routines.
constexpr RealFftClassDescription realFftClassSSSE3 {
    "SSSE3",
    CpuFeatureSSSE3,
    6,  // D
    ssse3LastRadix4HalfOrder, // R: also the largest blocks of the tiled path
    0,  // no bit reversal and block kernel band
    19, // first tiled order
    ssse3FirstTwoLevelSplitOrder, // S
    ssse3LargePlanSplitOrders,
    19, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 23, 0x800000 * 8 }, // copy first from h = 23, 64 MiB a step
    { buildSineTable_SSSE3, buildSplitTwiddlesForward_SSSE3, buildSplitTwiddlesInverse_SSSE3, buildBitReversalTable,
      buildRadix4Twiddles_SSSE3, buildLargeFftPlan_SSSE3 },
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSSE3, false)], cfftRadix4Forward_SSSE3,
        cfftRadix4ForwardBlock_SSSE3, cfftLargeForward_SSSE3, cfftLargeTilePassForward_SSSE3 },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSSE3, true)], cfftRadix4Inverse_SSSE3,
        cfftRadix4InverseBlock_SSSE3, cfftLargeInverse_SSSE3, cfftLargeTilePassInverse_SSSE3 },
      realSplitForward_SSSE3,
      realSplitInverse_SSSE3,
      bitReverseInPlace_SSE2,
      bitReverseCopy_SSE2,
      multiplyByConstantInPlace_SSSE3,
      zeroFill_SSSE3,
      bitReverseBlock_SSE2,
      gatherTile_SSE2,
      scatterTile_SSE2,
      copyByteBlock_SSSE3 },
};

FftStatus realFftGetSize_SSSE3 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassSSSE3, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_SSSE3 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassSSSE3, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_SSSE3 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassSSSE3, src, dst, spec, work);
}

FftStatus realFftInverse_SSSE3 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassSSSE3, src, dst, spec, work);
}

// The allocator of the SSSE3 and Atom columns; the same as SSE2's.
uint8_t* allocAlignedBytes_SSSE3 (int32_t n)
{
    return n <= 0 ? nullptr : static_cast<uint8_t*> (mallocAligned64 (size_t (n)));
}

float* allocAlignedFloats_SSSE3 (int32_t n)
{
    return n <= 0 ? nullptr : static_cast<float*> (mallocAligned64 (size_t (n) * sizeof (float)));
}

void freeAligned_SSSE3 (void* p) { freeAligned64 (p); }

} // namespace Quellmark::Fft
