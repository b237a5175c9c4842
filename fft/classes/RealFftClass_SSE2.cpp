/*
 * Defines the description of the baseline class, which requires no processor features, and the
 * real FFT entry points that run it. Each entry point passes its arguments unchanged, together
 * with realFftClassSSE2, to the matching generic realFft…For routine, so this class's thresholds,
 * table builders and kernels all come from that one constant. The file also supplies this column's
 * allocation helpers, built on mallocAligned64 and freeAligned64.
 */
#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/RealFftSteps.h"
#include "fft/AlignedMemory.h"
#include "fft/kernels/BitReversal.h"
#include "fft/kernels/Radix4Kernels.h"
#include "fft/kernels/RealSplit.h"
#include "fft/kernels/SmallKernels.h"
#include "fft/kernels/VectorPrimitives.h"
#include "fft/large/LargeFft.h"
#include "fft/large/TileCopies.h"
#include "fft/tables/LargePlanTables.h"
#include "fft/tables/Radix4Tables.h"
#include "fft/tables/SineTables.h"
#include "fft/tables/SplitTables.h"

namespace Quellmark::Fft
{

// The baseline: every x86-64 processor runs it.
constexpr RealFftClassDescription realFftClassSSE2 {
    "SSE2",
    0,  // required features
    6,  // D
    15, // R
    16, // bit reversal and block kernel
    17, // first tiled order
    firstTwoLevelSplitOrder, // S: 19, where the split tables' builders switch
    makeLargePlanSplitTable ({ { 16, 16, { 4, 9 } }, { 17, 18, { 4, 10 } }, { 19, 21, { 6, 13 } }, { 22, 30, { 8, 14 } } }),
    17, // first block bit-reversal half-order
    6,  // 64 x 64 tiles
    { 19, 0x80000 * 8, true }, // copy first from h = 19, 4 MiB a step, and before the whole-array reversal
    { buildSineTable, buildSplitTwiddlesForward, buildSplitTwiddlesInverse, buildBitReversalTable, buildRadix4Twiddles,
      buildLargeFftPlan },
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSE2, false)], cfftRadix4Forward_SSE2,
        cfftRadix4ForwardBlock_SSE2, cfftLargeForward_SSE2, cfftLargeTilePassForward_SSE2 },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassSSE2, true)], cfftRadix4Inverse_SSE2,
        cfftRadix4InverseBlock_SSE2, cfftLargeInverse_SSE2, cfftLargeTilePassInverse_SSE2 },
      realSplitForward_SSE2,
      realSplitInverse_SSE2,
      bitReverseInPlace_SSE2,
      bitReverseCopy_SSE2,
      multiplyByConstantInPlace_SSE2,
      zeroFill_SSE2,
      bitReverseBlock_SSE2,
      gatherTile_SSE2,
      scatterTile_SSE2,
      copyByteBlock_SSE2 },
};

// The byte counts come from realFftGetSizeFor reading the baseline description, so a change to its
// thresholds or plan table changes the sizes reported here as well.
FftStatus realFftGetSize_SSE2 (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassSSE2, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_SSE2 (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassSSE2, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassSSE2, src, dst, spec, work);
}

FftStatus realFftInverse_SSE2 (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassSSE2, src, dst, spec, work);
}

uint8_t* allocAlignedBytes_SSE2 (int32_t n)
{
    // A zero or negative n returns null without calling the allocator; any other n requests
    // exactly n bytes.
    return n <= 0 ? nullptr : static_cast<uint8_t*> (mallocAligned64 (size_t (n)));
}

float* allocAlignedFloats_SSE2 (int32_t n)
{
    // The count is widened to size_t before the multiply, so n = 1000 requests 4000 bytes and a
    // large n cannot overflow in 32-bit arithmetic.
    return n <= 0 ? nullptr : static_cast<float*> (mallocAligned64 (size_t (n) * sizeof (float)));
}

// Releases blocks from the two allocators above through the matching freeAligned64.
void freeAligned_SSE2 (void* p) { freeAligned64 (p); }

} // namespace Quellmark::Fft
