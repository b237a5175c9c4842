/*
 * Fills the table of small direct kernels from one constexpr row builder, so every entry is fixed
 * at compile time. Forward and inverse rows differ only in the kernels passed in. Every class
 * position points at the SSE2 rows, and smallKernelRow turns a class and direction into a row.
 */
#include "SmallKernels.h"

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
    // real[0..4] hold the 1- to 16-point kernels and real[5] is null. complex[4] and complex[5]
    // hold the 16- and 32-point kernels and the rest are null, so only real orders 0..4 and
    // complex orders 4 and 5 may be looked up.
    return {
        { realFftDirectForward1_SSE2, realFftDirectForward2_SSE2, real4, real8, real16, nullptr },
        { realFftDirectForwardScaled1_SSE2, realFftDirectForwardScaled2_SSE2, realScaled4, realScaled8, realScaled16, nullptr },
        { nullptr, nullptr, nullptr, nullptr, complex16, complex32, nullptr },
        { nullptr, nullptr, nullptr, nullptr, complexScaled16, complexScaled32, nullptr },
    };
}

// Order 4 forward thus reads realFftDirectForward16_SSE2, and order 6 forward reads
// cfftDirectForward32_SSE2 through complex[5].
constexpr SmallKernelRow sse2ForwardRow =
    sse2Row (realFftDirectForward4_SSE2, realFftDirectForward8_SSE2, realFftDirectForward16_SSE2,
             realFftDirectForwardScaled4_SSE2, realFftDirectForwardScaled8_SSE2, realFftDirectForwardScaled16_SSE2,
             cfftDirectForward16_SSE2, cfftDirectForward32_SSE2,
             cfftDirectForwardScaled16_SSE2, cfftDirectForwardScaled32_SSE2);

// The inverse row differs from the forward row only from 4 points up; orders 0 and 1 call the
// forward kernels here too.
constexpr SmallKernelRow sse2InverseRow =
    sse2Row (realFftDirectInverse4_SSE2, realFftDirectInverse8_SSE2, realFftDirectInverse16_SSE2,
             realFftDirectInverseScaled4_SSE2, realFftDirectInverseScaled8_SSE2, realFftDirectInverseScaled16_SSE2,
             cfftDirectInverse16_SSE2, cfftDirectInverse32_SSE2,
             cfftDirectInverseScaled16_SSE2, cfftDirectInverseScaled32_SSE2);

} // namespace

// The SSSE3, Atom, SSE4.1, AVX and AVX2 classes have no kernels of their own yet and run the SSE2 ones.
const SmallKernelRow smallRealFftKernelTable[numSmallKernelRows] = {
    sse2ForwardRow, sse2ForwardRow, sse2ForwardRow, sse2ForwardRow, sse2ForwardRow, sse2ForwardRow,
    sse2InverseRow, sse2InverseRow, sse2InverseRow, sse2InverseRow, sse2InverseRow, sse2InverseRow,
};

const SmallKernelRow& smallKernelRow (ProcessorClass processorClass, bool inverse)
{
    // The index comes from smallKernelRowIndex and is used without a range check, so it must be
    // below numSmallKernelRows.
    return smallRealFftKernelTable[smallKernelRowIndex (processorClass, inverse)];
}

} // namespace Quellmark::Fft
