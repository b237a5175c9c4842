// Whole transforms of the SSSE3, Atom and SSE4.1 classes below their tiled path: the same
// bits in the three classes, the largest error against FFTW in double, and exact power-of-two
// scaling. The relative RMS error, round trips and placement of every order and flag are
// checked by RealFftTransform; the tiled orders by SseLargeOrder.

#include "SseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Quellmark::Fft;
using FftTest::bitsOf;
using FftTest::ColumnRecord;

namespace
{
const int32_t allFlags[] = { FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone };

struct OrderCase
{
    ProcessorClass processorClass;
    int order;
};

// The orders below the tiled path; SseLargeOrder takes the others.
std::vector<OrderCase> carriedOrders()
{
    std::vector<OrderCase> cases;
    for (const auto processorClass : FftTest::sseClasses)
        for (int order = 0; order < realFftClassDescription (processorClass).firstTiledOrder; ++order)
            cases.push_back ({ processorClass, order });
    return cases;
}

std::string caseName (const testing::TestParamInfo<OrderCase>& info)
{
    return FftTest::classTestName (info.param.processorClass) + "_Order" + std::to_string (info.param.order);
}

double scaleOf (int32_t flag, bool inverse, int n)
{
    if (flag == FftScaleSymmetric)
        return 1.0 / std::sqrt ((double) n);
    return flag == (inverse ? FftScaleInverse : FftScaleForward) ? 1.0 / n : 1.0;
}

class SseTransform : public testing::TestWithParam<OrderCase>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }

    int size() const { return 1 << GetParam().order; }
};

bool runs (ProcessorClass processorClass) { return FftTest::missingFeaturesOfThisProcessor (processorClass).empty(); }
} // namespace

TEST_P (SseTransform, LargestErrorStaysWithinAMillionthOfThePeak)
{
    const int n = size();
    const auto signal = FftTest::randomSignal (size_t (n), unsigned (n + 1));
    const auto spectrum = FftTest::randomSignal (size_t (n), unsigned (n + 2));
    const auto forwardReference = FftTest::referencePackedSpectrum (signal.data(), size_t (n));
    const auto inverseReference = FftTest::referencePackedInverse (spectrum.data(), size_t (n));
    for (const int32_t flag : allFlags)
    {
        const ColumnRecord record (GetParam().processorClass, GetParam().order, flag);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        EXPECT_LE (FftTest::maxErrorOverPeak (record.forward (signal).data(), forwardReference, scaleOf (flag, false, n)), 1e-6)
            << "flag " << flag;
        EXPECT_LE (FftTest::maxErrorOverPeak (record.inverse (spectrum).data(), inverseReference, scaleOf (flag, true, n)), 1e-6)
            << "flag " << flag;
        EXPECT_TRUE (record.guardsIntact());
    }
}

// Flags 1 and 2 scale by 2^-order, which commutes with every rounding.
TEST_P (SseTransform, ScaledResultIsTheUnscaledOneTimesAPowerOfTwo)
{
    const int n = size();
    const auto signal = FftTest::randomSignal (size_t (n), 77);
    const ColumnRecord none (GetParam().processorClass, GetParam().order, FftScaleNone);
    const ColumnRecord forward (GetParam().processorClass, GetParam().order, FftScaleForward);
    const ColumnRecord inverse (GetParam().processorClass, GetParam().order, FftScaleInverse);
    for (const bool inverseDirection : { false, true })
    {
        auto expected = none.run (signal, inverseDirection);
        for (auto& value : expected)
            value *= 1.0f / float (n);
        const auto& scaled = inverseDirection ? inverse : forward;
        EXPECT_EQ (bitsOf (scaled.run (signal, inverseDirection)), bitsOf (expected)) << "inverse " << inverseDirection;
    }
}

INSTANTIATE_TEST_SUITE_P (Orders, SseTransform, testing::ValuesIn (carriedOrders()), caseName);

// One radix-4 routine, one set of direct kernels and split steps of the same operations: the
// three classes give the same bits wherever they share their bands (to order 15; the SSSE3 and
// SSE4.1 classes, which share them to order 18, also there).
TEST (SseClassesTransform, TheThreeClassesGiveTheSameBits)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSSE3);
    const struct
    {
        ProcessorClass processorClass;
        int lastSharedOrder;
    } others[] = { { ProcessorClassAtom, 15 }, { ProcessorClassSSE41, 18 } };
    for (int order = 0; order <= 18; ++order)
        for (const int32_t flag : allFlags)
        {
            const auto signal = FftTest::randomSignal (size_t (1) << order, unsigned (order * 4 + flag));
            const ColumnRecord ssse3 (ProcessorClassSSSE3, order, flag);
            for (const auto& [other, lastSharedOrder] : others)
            {
                if (! runs (other) || order > lastSharedOrder)
                    continue;
                const ColumnRecord record (other, order, flag);
                for (const bool inverse : { false, true })
                    EXPECT_EQ (bitsOf (record.run (signal, inverse)), bitsOf (ssse3.run (signal, inverse)))
                        << realFftClassDescription (other).name << " order " << order << " flag " << flag << " inverse " << inverse;
            }
        }
}
