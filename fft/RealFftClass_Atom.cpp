// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "RealFftClassDescription.h"
#include "RealFftMembers.h"
#include "RealFftSteps.h"
#include "BitReversal.h"
#include "ProcessorDetection.h"
#include "SmallKernels.h"
#include "SseRadix4.h"
#include "SseRealSplit.h"
#include "SseTables.h"
#include "SseVectorHelpers.h"
#include "TileCopies.h"

namespace Quellmark::Fft
{

// Processors with SSSE3 and MOVBE, built for cores that execute in order: the baseline's
// bands, smaller tiles and copy steps, the radix-4 and complex direct kernels of the SSSE3
// class. Orders 17 and up, the tiled path, are still to come.
constexpr RealFftClassDescription realFftClassAtom {
    "Atom",
    CpuFeatureSSSE3 | CpuFeatureMOVBE,
    16, // highest carried order
    6,  // D
    15, // R
    16, // bit reversal and block kernel
    17, // first tiled order
    atomFirstTwoLevelSplitOrder, // S
    makeLargePlanSplitTable ({ { 16, 19, { 4, 10 } }, { 20, 21, { 6, 14 } }, { 22, 30, { 8, 14 } } }),
    17, // first block bit-reversal half-order
    5,  // 32 x 32 tiles
    { 19, 0x80000 * 8 }, // copy first from h = 19, 4 MiB a step
    { buildSineTable_Atom, buildSplitTwiddlesForward_Atom, buildSplitTwiddlesInverse_Atom, buildBitReversalTable_Atom,
      buildRadix4Twiddles_Atom, nullptr }, // the tiled plan
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAtom, false)], cfftRadix4Forward_Atom,
        cfftRadix4ForwardBlock_Atom, nullptr, nullptr },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAtom, true)], cfftRadix4Inverse_Atom,
        cfftRadix4InverseBlock_Atom, nullptr, nullptr },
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
