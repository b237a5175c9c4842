// Whole transforms of the SSSE3, Atom and SSE4.1 classes on their tiled path, orders 17 (Atom)
// or 19 to 25, through the classes' columns: against FFTW in double with every flag, the
// scale applied once, the same bits whatever the placement, and the SSE4.1 class giving the
// SSSE3 bits wherever their plans agree. Orders 26 to 29 run in the huge-order program
// (tests/fft/huge/RealFftHugeOrderTest.cpp).

#include "SseTestSupport.h"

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
constexpr int highestTestedOrder = 25;

struct OrderCase
{
    ProcessorClass processorClass;
    int order;
};

std::vector<OrderCase> orderCases()
{
    std::vector<OrderCase> cases;
    for (const auto processorClass : FftTest::sseClasses)
        for (int order = realFftClassDescription (processorClass).firstTiledOrder; order <= highestTestedOrder; ++order)
            cases.push_back ({ processorClass, order });
    return cases;
}

std::string caseName (const testing::TestParamInfo<OrderCase>& info)
{
    return FftTest::classTestName (info.param.processorClass) + "_Order" + std::to_string (info.param.order);
}

double scaleOf (int32_t flag, bool inverse, size_t n)
{
    if (flag == FftScaleSymmetric)
        return 1.0 / std::sqrt ((double) n);
    return flag == (inverse ? FftScaleInverse : FftScaleForward) ? 1.0 / double (n) : 1.0;
}

bool sameBits (const float* a, const float* b, size_t n) { return std::memcmp (a, b, n * sizeof (float)) == 0; }

// The first orders of each road of the bit reversal: whole array, tiles from src, a copy first.
bool isFirstOfARoad (const OrderCase& c)
{
    const auto& description = realFftClassDescription (c.processorClass);
    const int h = c.order - 1;
    return c.order == description.firstTiledOrder || h == description.firstBlockBitReversalHalfOrder
           || h == description.outOfPlaceCopy.firstHalfOrder;
}

class SseLargeOrder : public testing::TestWithParam<OrderCase>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }

    size_t size() const { return size_t (1) << GetParam().order; }
    ColumnRecord record (int32_t flag) const { return ColumnRecord (GetParam().processorClass, GetParam().order, flag); }
};
} // namespace

// Each order computes its double references once and checks every flag against them.
TEST_P (SseLargeOrder, ForwardAndInverseMatchFftwInDouble)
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

// In place equals out of place with every flag, and the out-of-place source stays as it was; at
// the first order of each road of the bit reversal (whole array, tiles gathered from src, a
// copy first) also with src and dst off alignment (symmetric scaling, so both directions scale).
TEST_P (SseLargeOrder, PlacementDoesNotChangeABit)
{
    const size_t n = size();
    const auto signal = FftTest::randomSignal (n, 7);
    for (const int32_t flag : allFlags)
    {
        SCOPED_TRACE ("flag " + std::to_string (flag));
        const auto t = record (flag);
        ASSERT_EQ (t.setUpStatus, FftStatusOk);
        expectPlacementKeepsEveryBit (t, signal, isFirstOfARoad (GetParam()) && flag == FftScaleSymmetric);
    }
}

// The scale is applied once, to the blocks: with N a power of two the flag-1 forward result is
// the flag-8 result times 2^-order bit for bit, and the flag-2 inverse likewise.
TEST_P (SseLargeOrder, ScaledResultIsTheUnscaledOneTimesAPowerOfTwo)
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

INSTANTIATE_TEST_SUITE_P (Orders, SseLargeOrder, testing::ValuesIn (orderCases()), caseName);

// The SSE4.1 class runs the SSSE3 routines on its own plan and split tables. Where both agree
// (orders 20 and 22 up) the records and the results are the same bytes; at order 19 (SSSE3
// split tables already two-level) and 21 (SSSE3 splits half-order 20 in 64 blocks, SSE4.1 in
// 16) the records differ and the results differ by rounding only.
TEST (SseClassesLargeOrder, Sse41GivesTheSsse3BitsWhereThePlansAgree)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSE41);
    for (int order = 19; order <= highestTestedOrder; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const bool plansAgree = order != 19 && order != 21;
        const ColumnRecord ssse3 (ProcessorClassSSSE3, order, FftScaleNone), sse41 (ProcessorClassSSE41, order, FftScaleNone);
        ASSERT_EQ (ssse3.setUpStatus, FftStatusOk);
        ASSERT_EQ (sse41.setUpStatus, FftStatusOk);
        const bool sameRecord = ssse3.specBytes == sse41.specBytes
                                && std::memcmp (ssse3.spec, sse41.spec, size_t (ssse3.specBytes) - 64) == 0;
        EXPECT_EQ (sameRecord, plansAgree);
        const auto signal = FftTest::randomSignal (size_t (1) << order, unsigned (order + 300));
        for (const bool inverse : { false, true })
        {
            const auto a = ssse3.run (signal, inverse), b = sse41.run (signal, inverse);
            if (plansAgree)
                EXPECT_EQ (bitsOf (a), bitsOf (b)) << "inverse " << inverse;
            else
                EXPECT_LT (FftTest::relativeRmsDifference (a, b), 1e-6) << "inverse " << inverse;
        }
    }
}
