// Whole transforms of the AVX and AVX2 classes, orders 0 to 19: accuracy against FFTW in double,
// exact power-of-two scaling, the baseline's bits where the bands are the baseline's, the
// AVX2 class's rounding, and placement of the buffers.

#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

std::vector<OrderCase> orderCases (int first, int last)
{
    std::vector<OrderCase> cases;
    for (const auto processorClass : { ProcessorClassAVX, ProcessorClassAVX2 })
        for (int order = first; order <= last; ++order)
            cases.push_back ({ processorClass, order });
    return cases;
}

std::string caseName (const testing::TestParamInfo<OrderCase>& info)
{
    return std::string (realFftClassDescription (info.param.processorClass).name) + "_Order" + std::to_string (info.param.order);
}

class AvxTransform : public testing::TestWithParam<OrderCase>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }

    int size() const { return 1 << GetParam().order; }
};

double scaleOf (int32_t flag, bool inverse, int n)
{
    if (flag == FftScaleSymmetric)
        return 1.0 / std::sqrt ((double) n);
    return flag == (inverse ? FftScaleInverse : FftScaleForward) ? 1.0 / n : 1.0;
}

// The largest deviation from the reference, over the reference's peak.
double maxErrorOfPeak (const std::vector<float>& got, const std::vector<double>& want, double scale)
{
    double error = 0.0, peak = 0.0;
    for (size_t i = 0; i < want.size(); ++i)
    {
        error = std::max (error, std::abs (got[i] - want[i] * scale));
        peak = std::max (peak, std::abs (want[i] * scale));
    }
    return error / peak;
}
} // namespace

// The relative RMS error of every order, flag and direction (at most 2e-6) is checked by
// RealFftTransform; here the largest single error, at most 1e-6 of the peak.
TEST_P (AvxTransform, LargestErrorStaysWithinAMillionthOfThePeak)
{
    const int n = size();
    const auto signal = FftTest::randomSignal (n, unsigned (n + 1));
    const auto spectrum = FftTest::randomSignal (n, unsigned (n + 2));
    const auto forwardReference = FftTest::referencePackedSpectrum (signal.data(), n);
    const auto inverseReference = FftTest::referencePackedInverse (spectrum.data(), n);
    for (const int32_t flag : allFlags)
    {
        const ColumnRecord record (GetParam().processorClass, GetParam().order, flag);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        EXPECT_LE (maxErrorOfPeak (record.forward (signal), forwardReference, scaleOf (flag, false, n)), 1e-6) << "flag " << flag;
        EXPECT_LE (maxErrorOfPeak (record.inverse (spectrum), inverseReference, scaleOf (flag, true, n)), 1e-6) << "flag " << flag;
        EXPECT_TRUE (record.guardsIntact());
    }
}

// Flags 1 and 2 scale by 2^-order, which commutes with every rounding.
TEST_P (AvxTransform, ScaledResultIsTheUnscaledOneTimesAPowerOfTwo)
{
    const int n = size();
    const auto signal = FftTest::randomSignal (n, 77);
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

// dst at 0, 4, 8, 16 and 32 bytes from a 64-byte boundary and in place give the same bits; a
// 32-byte aligned destination apart from the source holds the stages itself, so the work
// buffer keeps its fill. The work buffer is of exactly the queried size, guard-fenced.
TEST_P (AvxTransform, PlacementChangesNoBit)
{
    const int n = size();
    const auto signal = FftTest::randomSignal (n, 5);
    ColumnRecord record (GetParam().processorClass, GetParam().order, FftScaleSymmetric);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    for (const bool inverse : { false, true })
    {
        const auto member = inverse ? record.column.members().inverse : record.column.members().forward;
        const auto reference = bitsOf (record.run (signal, inverse));

        std::vector<float> inPlace (signal);
        ASSERT_EQ (member (inPlace.data(), inPlace.data(), record.spec, record.work->bytes()), FftStatusOk);
        EXPECT_EQ (bitsOf (inPlace), reference) << "in place, inverse " << inverse;

        for (const size_t offset : { 0u, 4u, 8u, 16u, 32u })
        {
            GuardedBuffer src (size_t (n) * 4, 20), dst (size_t (n) * 4, offset);
            std::copy (signal.begin(), signal.end(), src.floats());
            record.refillWork();
            ASSERT_EQ (member (src.floats(), dst.floats(), record.spec, record.work->bytes()), FftStatusOk);
            EXPECT_EQ (bitsOf (dst.floats(), size_t (n)), reference) << "dst offset " << offset << ", inverse " << inverse;
            EXPECT_TRUE (std::equal (signal.begin(), signal.end(), src.floats())) << "the source stays as it was";
            if (! inverse && offset % 32 == 0)
            {
                EXPECT_TRUE (record.workUntouched()) << "dst offset " << offset;
            }
            EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact());
        }
    }
    EXPECT_TRUE (record.guardsIntact());
}

// The AVX2 class fuses its twiddle products: its results differ from the AVX class's by
// rounding alone (checked for every order), and they do differ.
TEST (AvxClassesTransform, Avx2DiffersFromAvxByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    std::vector<int> differing;
    for (int order = 0; order <= 19; ++order)
    {
        const ColumnRecord avx (ProcessorClassAVX, order, FftScaleNone), avx2 (ProcessorClassAVX2, order, FftScaleNone);
        const auto signal = FftTest::randomSignal (1 << order, unsigned (order + 100));
        bool differs = false;
        for (const bool inverse : { false, true })
        {
            const auto fused = avx2.run (signal, inverse), separate = avx.run (signal, inverse);
            EXPECT_LT (FftTest::relativeRmsDifference (fused, separate), 1e-6) << "order " << order << " inverse " << inverse;
            differs = differs || bitsOf (fused) != bitsOf (separate);
        }
        if (differs)
            differing.push_back (order);
    }
    EXPECT_FALSE (differing.empty());
    EXPECT_EQ (std::count_if (differing.begin(), differing.end(), [] (int order) { return order < 4; }), 0)
        << "orders 0 to 3 run the same operations in both classes";
}

// Orders 0 to 6 run the baseline's operations (direct kernels and split steps), so with the
// flags whose scale is a power of two they give the baseline's bits.
TEST (AvxClassesTransform, AvxGivesTheBaselineBitsUpToOrderSix)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX);
    for (int order = 0; order <= 6; ++order)
        for (const int32_t flag : { FftScaleNone, FftScaleForward, FftScaleInverse })
        {
            const ColumnRecord avx (ProcessorClassAVX, order, flag), sse2 (ProcessorClassSSE2, order, flag);
            const auto signal = FftTest::randomSignal (1 << order, unsigned (order * 10 + flag));
            for (const bool inverse : { false, true })
                EXPECT_EQ (bitsOf (avx.run (signal, inverse)), bitsOf (sse2.run (signal, inverse)))
                    << "order " << order << " flag " << flag << " inverse " << inverse;
        }
}

INSTANTIATE_TEST_SUITE_P (Orders, AvxTransform, testing::ValuesIn (orderCases (0, 19)), caseName);
