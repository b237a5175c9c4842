/*
 * Builds the twelve rows of the small-kernel table at compile time and hands one row to the caller
 * by processor class and direction. sse2Row and avxRow fix the slots that stay the same for a row
 * family, such as the 1- and 2-point real kernels and the null positions, and take the other
 * kernels as arguments. Each forward row has an inverse twin built by the same helper.
 * smallKernelRow turns a class and a direction into a row index through smallKernelRowIndex and
 * returns that row from smallRealFftKernelTable.
 */
#include "fft/kernels/SmallKernels.h"
#include "fft/avx/AvxSmallKernels.h"
#include "fft/sse/SseSmallKernels.h"

namespace Quellmark::Fft
{
namespace
{

// The real kernels of 1 and 2 points serve both directions; the positions no
// caller selects stay null.
constexpr SmallKernelRow sse2Row (PlainKernel real4, PlainKernel real8, PlainKernel real16,
                                  ScaledKernel realScaled4, ScaledKernel realScaled8, ScaledKernel realScaled16,
                                  PlainKernel complex16, PlainKernel complex32,
                                  ScaledKernel complexScaled16, ScaledKernel complexScaled32)
{
    // The braces fill real, realScaled, complex and complexScaled in member order, where slot o
    // holds 2^o points: real[4] is the 16-point kernel and complex[5] the 32-point one. real[5]
    // and complex[6] stay null here, because no 32-point real or 64-point complex kernel is passed
    // in.
    return {
        { realFftDirectForward1_SSE2, realFftDirectForward2_SSE2, real4, real8, real16, nullptr },
        { realFftDirectForwardScaled1_SSE2, realFftDirectForwardScaled2_SSE2, realScaled4, realScaled8, realScaled16, nullptr },
        { nullptr, nullptr, nullptr, nullptr, complex16, complex32, nullptr },
        { nullptr, nullptr, nullptr, nullptr, complexScaled16, complexScaled32, nullptr },
    };
}

// The baseline forward row uses the SSE2 scalar kernels in every slot.
constexpr SmallKernelRow sse2ForwardRow =
    sse2Row (realFftDirectForward4_SSE2, realFftDirectForward8_SSE2, realFftDirectForward16_SSE2,
             realFftDirectForwardScaled4_SSE2, realFftDirectForwardScaled8_SSE2, realFftDirectForwardScaled16_SSE2,
             cfftDirectForward16_SSE2, cfftDirectForward32_SSE2,
             cfftDirectForwardScaled16_SSE2, cfftDirectForwardScaled32_SSE2);

// Positions 0 and 1 of this inverse row still hold the forward 1- and 2-point kernels, which
// sse2Row fixes.
constexpr SmallKernelRow sse2InverseRow =
    sse2Row (realFftDirectInverse4_SSE2, realFftDirectInverse8_SSE2, realFftDirectInverse16_SSE2,
             realFftDirectInverseScaled4_SSE2, realFftDirectInverseScaled8_SSE2, realFftDirectInverseScaled16_SSE2,
             cfftDirectInverse16_SSE2, cfftDirectInverse32_SSE2,
             cfftDirectInverseScaled16_SSE2, cfftDirectInverseScaled32_SSE2);

// The SSSE3, SSE4.1 and Atom rows: one set of routines for all three classes, with the
// baseline's kernels of 1 to 4 points.
constexpr SmallKernelRow sseForwardRow =
    sse2Row (realFftDirectForward4_SSE2, realFftDirectForward8_SSSE3, realFftDirectForward16_SSSE3,
             realFftDirectForwardScaled4_SSE2, realFftDirectForwardScaled8_SSSE3, realFftDirectForwardScaled16_SSSE3,
             cfftDirectForward16_SSSE3, cfftDirectForward32_SSSE3,
             cfftDirectForwardScaled16_SSSE3, cfftDirectForwardScaled32_SSSE3);

// Mixed like sseForwardRow: the SSE2 kernel at 4 points, and SSSE3 kernels at 8 and 16 points and
// for both complex sizes.
constexpr SmallKernelRow sseInverseRow =
    sse2Row (realFftDirectInverse4_SSE2, realFftDirectInverse8_SSSE3, realFftDirectInverse16_SSSE3,
             realFftDirectInverseScaled4_SSE2, realFftDirectInverseScaled8_SSSE3, realFftDirectInverseScaled16_SSSE3,
             cfftDirectInverse16_SSSE3, cfftDirectInverse32_SSSE3,
             cfftDirectInverseScaled16_SSSE3, cfftDirectInverseScaled32_SSSE3);

// The AVX rows reach complex kernels of 64 points. The real kernels of 1 and 2 points serve
// both directions of both classes.
constexpr SmallKernelRow avxRow (PlainKernel real4, PlainKernel real8, PlainKernel real16,
                                 ScaledKernel realScaled4, ScaledKernel realScaled8, ScaledKernel realScaled16,
                                 PlainKernel complex16, PlainKernel complex32, PlainKernel complex64,
                                 ScaledKernel complexScaled16, ScaledKernel complexScaled32, ScaledKernel complexScaled64)
{
    // Unlike sse2Row, only the plain 1-point kernel here is the SSE2 one; the scaled 1-point
    // kernel and both 2-point kernels are AVX ones. complex[6] and complexScaled[6] take the
    // 64-point kernels, and real[5] stays null.
    return {
        { realFftDirectForward1_SSE2, realFftDirectForward2_AVX, real4, real8, real16, nullptr },
        { realFftDirectForwardScaled1_AVX, realFftDirectForwardScaled2_AVX, realScaled4, realScaled8, realScaled16, nullptr },
        { nullptr, nullptr, nullptr, nullptr, complex16, complex32, complex64 },
        { nullptr, nullptr, nullptr, nullptr, complexScaled16, complexScaled32, complexScaled64 },
    };
}

// Every slot that avxRow leaves open takes an AVX kernel.
constexpr SmallKernelRow avxForwardRow =
    avxRow (realFftDirectForward4_AVX, realFftDirectForward8_AVX, realFftDirectForward16_AVX,
            realFftDirectForwardScaled4_AVX, realFftDirectForwardScaled8_AVX, realFftDirectForwardScaled16_AVX,
            cfftDirectForward16_AVX, cfftDirectForward32_AVX, cfftDirectForward64_AVX,
            cfftDirectForwardScaled16_AVX, cfftDirectForwardScaled32_AVX, cfftDirectForwardScaled64_AVX);

// The 4-point real kernels, plain and scaled, are shared with the AVX row; the other sizes use
// AVX2 kernels.
constexpr SmallKernelRow avx2ForwardRow =
    avxRow (realFftDirectForward4_AVX, realFftDirectForward8_AVX2, realFftDirectForward16_AVX2,
            realFftDirectForwardScaled4_AVX, realFftDirectForwardScaled8_AVX2, realFftDirectForwardScaled16_AVX2,
            cfftDirectForward16_AVX2, cfftDirectForward32_AVX2, cfftDirectForward64_AVX2,
            cfftDirectForwardScaled16_AVX2, cfftDirectForwardScaled32_AVX2, cfftDirectForwardScaled64_AVX2);

// The AVX inverse row, with AVX kernels in every open slot.
constexpr SmallKernelRow avxInverseRow =
    avxRow (realFftDirectInverse4_AVX, realFftDirectInverse8_AVX, realFftDirectInverse16_AVX,
            realFftDirectInverseScaled4_AVX, realFftDirectInverseScaled8_AVX, realFftDirectInverseScaled16_AVX,
            cfftDirectInverse16_AVX, cfftDirectInverse32_AVX, cfftDirectInverse64_AVX,
            cfftDirectInverseScaled16_AVX, cfftDirectInverseScaled32_AVX, cfftDirectInverseScaled64_AVX);

// Here the plain 4-point inverse is the AVX2 kernel, while its scaled form is shared with the AVX
// row.
constexpr SmallKernelRow avx2InverseRow =
    avxRow (realFftDirectInverse4_AVX2, realFftDirectInverse8_AVX2, realFftDirectInverse16_AVX2,
            realFftDirectInverseScaled4_AVX, realFftDirectInverseScaled8_AVX2, realFftDirectInverseScaled16_AVX2,
            cfftDirectInverse16_AVX2, cfftDirectInverse32_AVX2, cfftDirectInverse64_AVX2,
            cfftDirectInverseScaled16_AVX2, cfftDirectInverseScaled32_AVX2, cfftDirectInverseScaled64_AVX2);

} // namespace

// Forward rows come first, then the inverse rows in the same class order, so that inverse adds six
// to the index. The three classes between SSE2 and AVX share one row per direction.
const SmallKernelRow smallRealFftKernelTable[numSmallKernelRows] = {
    sse2ForwardRow, sseForwardRow, sseForwardRow, sseForwardRow, avxForwardRow, avx2ForwardRow,
    sse2InverseRow, sseInverseRow, sseInverseRow, sseInverseRow, avxInverseRow, avx2InverseRow,
};

// The table has static storage, so the returned reference stays valid for the whole run.
const SmallKernelRow& smallKernelRow (ProcessorClass processorClass, bool inverse)
{
    // For example, a class three above ProcessorClassSSE2 with inverse set gives 6 + 3 = 9, which
    // is sseInverseRow. Any class at or below ProcessorClassSSE2 gets column 0. The class must be
    // at most five above ProcessorClassSSE2 for the index to land inside the table.
    return smallRealFftKernelTable[smallKernelRowIndex (processorClass, inverse)];
}

} // namespace Quellmark::Fft
