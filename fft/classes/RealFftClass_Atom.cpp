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

namespace Quellmark::Fft
{

// Processors with SSSE3 and MOVBE, built for cores that execute in order: the baseline's
// bands, smaller tiles and copy steps, the radix-4 and complex direct kernels of the SSSE3
// class; orders 17 and up by the tiled path (SseLargeFft.h), which copies an out-of-place
// input before any bit reversal.
constexpr RealFftClassDescription realFftClassAtom {
    "Atom",
    CpuFeatureSSSE3 | CpuFeatureMOVBE,
    6,  // D
    atomLastRadix4HalfOrder, // R: also the largest blocks of the tiled path
    16, // bit reversal and block kernel
    17, // first tiled order
    atomFirstTwoLevelSplitOrder, // S
    atomLargePlanSplitOrders,
    17, // first block bit-reversal half-order
    5,  // 32 x 32 tiles
    { 19, 0x80000 * 8, true }, // copy first from h = 19, 4 MiB a step, and before the whole-array reversal
    { buildSineTable_Atom, buildSplitTwiddlesForward_Atom, buildSplitTwiddlesInverse_Atom, buildBitReversalTable_Atom,
      buildRadix4Twiddles_Atom, buildLargeFftPlan_Atom },
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAtom, false)], cfftRadix4Forward_Atom,
        cfftRadix4ForwardBlock_Atom, cfftLargeForward_Atom, cfftLargeTilePassForward_Atom },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAtom, true)], cfftRadix4Inverse_Atom,
        cfftRadix4InverseBlock_Atom, cfftLargeInverse_Atom, cfftLargeTilePassInverse_Atom },
      realSplitForward_Atom,
      realSplitInverse_Atom,
      bitReverseInPlace_SSE2,
      bitReverseCopy_SSE2,
      multiplyByConstantInPlace_Atom,
      zeroFill_Atom,
      bitReverseBlock_SSE2,
      gatherTile_SSE2,
      scatterTile_SSE2,
      copyByteBlock_Atom },
};

FftStatus realFftGetSize_Atom (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassAtom, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_Atom (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassAtom, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_Atom (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassAtom, src, dst, spec, work);
}

FftStatus realFftInverse_Atom (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassAtom, src, dst, spec, work);
}

} // namespace Quellmark::Fft
