// Whole transforms of the AVX and AVX2 classes on the tiled path, orders 20 to 25, through the
// classes' columns: against FFTW in double with every flag, the scale applied once, the same
// bits whatever the placement, and the AVX2 class's rounding. Orders 26 to 29 run in the
// huge-order program (tests/fft/huge/RealFftHugeOrderTest.cpp).

#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::bitsOf;
using FftTest::ColumnRecord;
using FftTest::GuardedBuffer;

namespace
{
const int32_t allFlags[] = { FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone };

struct OrderCase
{
    ProcessorClass processorClass;
    int order;
};

std::vector<OrderCase> orderCases()
{
    std::vector<OrderCase> cases;
    for (const auto processorClass : { ProcessorClassAVX, ProcessorClassAVX2 })
        for (int order = 20; order <= 25; ++order)
            cases.push_back ({ processorClass, order });
    return cases;
}

std::string caseName (const testing::TestParamInfo<OrderCase>& info)
{
    return std::string (realFftClassDescription (info.param.processorClass).name) + "_Order" + std::to_string (info.param.order);
}

double scaleOf (int32_t flag, bool inverse, size_t n)
{
    if (flag == FftScaleSymmetric)
        return 1.0 / std::sqrt ((double) n);
    return flag == (inverse ? FftScaleInverse : FftScaleForward) ? 1.0 / double (n) : 1.0;
}

bool sameBits (const float* a, const float* b, size_t n) { return std::memcmp (a, b, n * sizeof (float)) == 0; }

class AvxLargeOrder : public testing::TestWithParam<OrderCase>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }

    size_t size() const { return size_t (1) << GetParam().order; }
    ColumnRecord record (int32_t flag) const { return ColumnRecord (GetParam().processorClass, GetParam().order, flag); }
};
} // namespace

// Each order computes its double references once and checks every flag against them.
TEST_P (AvxLargeOrder, ForwardAndInverseMatchFftwInDouble)
{
    const size_t n = size();
    const auto signal = FftTest::randomSignal (n, unsigned (GetParam().order));
    const auto spectrum = FftTest::randomSignal (n, unsigned (GetParam().order + 100));
    const auto forwardReference = FftTest::referencePackedSpectrum (signal.data(), n);
    const auto inverseReference = FftTest::referencePackedInverse (spectrum.data(), n);
    for (const int32_t flag : allFlags)
    {
        SCOPED_TRACE ("flag " + std::to_string (flag));
        const auto t = record (flag);
        ASSERT_EQ (t.setUpStatus, FftStatusOk);
        const auto forward = t.forward (signal);
        EXPECT_LE (FftTest::relativeRmsError (forward.data(), forwardReference, scaleOf (flag, false, n)), 2e-6);
        EXPECT_LE (FftTest::maxErrorOverPeak (forward.data(), forwardReference, scaleOf (flag, false, n)), 1e-6);
        const auto inverse = t.inverse (spectrum);
        EXPECT_LE (FftTest::relativeRmsError (inverse.data(), inverseReference, scaleOf (flag, true, n)), 2e-6);
        EXPECT_LE (FftTest::maxErrorOverPeak (inverse.data(), inverseReference, scaleOf (flag, true, n)), 1e-6);
        EXPECT_TRUE (t.guardsIntact());
    }
}

// In place equals out of place, also with src and dst off alignment (for the two roads of the
// bit reversal: tiles gathered from src up to order 23, a copy first from order 24), and the
// out-of-place source stays as it was. Symmetric scaling, so both directions scale.
TEST_P (AvxLargeOrder, PlacementDoesNotChangeABit)
{
    const size_t n = size();
    const auto t = record (FftScaleSymmetric);
    ASSERT_EQ (t.setUpStatus, FftStatusOk);
    const auto signal = FftTest::randomSignal (n, 7);
    expectPlacementKeepsEveryBit (t, signal, GetParam().order == 20 || GetParam().order == 24);
}

// The scale is applied once, to the innermost blocks: with N a power of two the flag-1 forward
// result is the flag-8 result times 2^-order bit for bit, and the flag-2 inverse likewise.
TEST_P (AvxLargeOrder, ScaledResultIsTheUnscaledOneTimesAPowerOfTwo)
{
    const size_t n = size();
    const auto signal = FftTest::randomSignal (n, unsigned (GetParam().order + 3));
    const auto none = record (FftScaleNone), forward = record (FftScaleForward), inverse = record (FftScaleInverse);
    const float factor = std::ldexp (1.0f, -GetParam().order);
    for (const bool inverseDirection : { false, true })
    {
        auto expected = none.run (signal, inverseDirection);
        for (auto& value : expected)
            value *= factor;
        const auto scaled = (inverseDirection ? inverse : forward).run (signal, inverseDirection);
        EXPECT_TRUE (sameBits (scaled.data(), expected.data(), n)) << (inverseDirection ? "inverse" : "forward");
    }
}

INSTANTIATE_TEST_SUITE_P (Orders, AvxLargeOrder, testing::ValuesIn (orderCases()), caseName);

// The AVX2 class fuses the twiddle products of its tile passes, tile FFT and split step: its
// results differ from the AVX class's by rounding alone, and they do differ.
TEST (AvxClassesLargeOrder, Avx2DiffersFromAvxByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    int differing = 0;
    for (int order = 20; order <= 25; ++order)
    {
        const ColumnRecord avx (ProcessorClassAVX, order, FftScaleNone), avx2 (ProcessorClassAVX2, order, FftScaleNone);
        const auto signal = FftTest::randomSignal (size_t (1) << order, unsigned (order + 200));
        for (const bool inverse : { false, true })
        {
            const auto fused = avx2.run (signal, inverse), separate = avx.run (signal, inverse);
            EXPECT_LT (FftTest::relativeRmsDifference (fused, separate), 1e-6) << "order " << order << " inverse " << inverse;
            differing += bitsOf (fused) != bitsOf (separate) ? 1 : 0;
        }
    }
    EXPECT_GT (differing, 0);
}
