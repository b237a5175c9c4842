/*
 * Runs every processor class's real transforms through that class's column at orders 0 to 19 under
 * all four scale flags. It compares them with double-precision references, with the round trip,
 * and with themselves across in-place use and off-boundary buffers. Transform bundles a set-up
 * record, its work buffer and the scales the flag implies, and the parameterised tests skip
 * classes the processor cannot run. Further tests pin exact results at orders 0 and 1 and the
 * impulse response. They also check that a failed work-buffer allocation returns a no-memory
 * status without writing the destination.
 */
#include "fft/AlignedMemory.h"
#include "fft/RealFft.h"
#include "fft/RealFftMembers.h"
#include "ClassColumn.h"
#include "FftTestSupport.h"
#include "GuardedTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

namespace
{
using FftTest::Transform;

// Up to order 19 every class runs its direct and radix-4 bands (the baseline and the Atom
// class also their order-16 band, and the first tiled orders); the larger orders have tests
// of their own (RealFftLargeOrderTest, AvxLargeOrderTest, SseLargeOrderTest and the
// huge-order program).
constexpr int highestClassColumnOrder = 19;

// One test parameter: a class, an order and a scale flag.
struct Case
{
    ProcessorClass processorClass;
    int order;
    int32_t flag;
};

std::string caseName (const testing::TestParamInfo<Case>& info)
{
    // Indexed by the flag value itself, with the names at 1, 2, 4 and 8, the values of Forward,
    // Inverse, Symmetric and None.
    const char* flags[] = { "", "Forward", "Inverse", "", "Symmetric", "", "", "", "None" };
    std::string className = realFftClassDescription (info.param.processorClass).name;
    // gtest names may hold only letters, digits and underscores, so dots in the class name are
    // dropped.
    className.erase (std::remove (className.begin(), className.end(), '.'), className.end());
    return className + "_Order" + std::to_string (info.param.order) + "Scale" + flags[info.param.flag];
}

// Every class with the orders up to 19; the baseline's column is SSE2's.
std::vector<Case> builtCases()
{
    // Cases are listed class by class, then by order, then by flag, four per order.
    std::vector<Case> cases;
    for (ProcessorClass processorClass = ProcessorClassSSE2; processorClass < numProcessorClasses; ++processorClass)
        for (int order = 0; order <= highestClassColumnOrder; ++order)
            for (const int32_t flag : { FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone })
                cases.push_back ({ processorClass, order, flag });
    return cases;
}

// Bound on the relative RMS error against the double-precision references.
constexpr double tolerance = 2e-6;

// Each case runs through its class's column.
class RealFftTransform : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }

    Transform transform() const
    {
        // Builds a fresh record on each call, through the parameter's class column.
        return Transform (GetParam().order, GetParam().flag, FftTest::ClassColumn { GetParam().processorClass }.members());
    }
};
} // namespace

TEST_P (RealFftTransform, ForwardAndInverseMatchTheReference)
{
    const auto t = transform();
    const int n = t.size();
    // The seed varies with n and flag, so each case sees its own signal.
    const auto signal = FftTest::randomSignal (n, unsigned (n * 7 + t.flag));

    // The source sits 4 bytes and the output 8 bytes past a boundary, so misaligned buffers are
    // exercised alongside the aligned destination.
    GuardedBuffer src (n * 4, 4), dst (n * 4), back (n * 4, 8);
    std::copy (signal.begin(), signal.end(), src.floats());
    ASSERT_EQ (t.forward (src.floats(), dst.floats(), t.work->bytes()), FftStatusOk);
    EXPECT_LE (FftTest::relativeRmsError (dst.floats(), FftTest::referencePackedSpectrum (signal.data(), n), t.forwardScale()), tolerance);
    EXPECT_TRUE (std::equal (signal.begin(), signal.end(), src.floats())) << "the source stays unchanged";

    const auto spectrum = FftTest::randomSignal (n, unsigned (n * 3 + t.flag));
    GuardedBuffer spectrumIn (n * 4, 8);
    std::copy (spectrum.begin(), spectrum.end(), spectrumIn.floats());
    // The inverse takes a random packed spectrum rather than the forward output, so it is checked
    // independently.
    ASSERT_EQ (t.inverse (spectrumIn.floats(), back.floats(), t.work->bytes()), FftStatusOk);
    EXPECT_LE (FftTest::relativeRmsError (back.floats(), FftTest::referencePackedInverse (spectrum.data(), n), t.inverseScale()), tolerance);
    EXPECT_TRUE (std::equal (spectrum.begin(), spectrum.end(), spectrumIn.floats()));

    EXPECT_TRUE (t.guardsIntact() && src.guardsIntact() && dst.guardsIntact() && back.guardsIntact() && spectrumIn.guardsIntact());
}

TEST_P (RealFftTransform, RoundTripRestoresTheSignal)
{
    const auto t = transform();
    const int n = t.size();
    const auto signal = FftTest::randomSignal (n, 99);
    std::vector<float> data (signal);
    // A null work pointer makes the transform obtain its own buffer, as the no-memory test below
    // shows.
    ASSERT_EQ (t.forward (data.data(), data.data(), nullptr), FftStatusOk);
    ASSERT_EQ (t.inverse (data.data(), data.data(), nullptr), FftStatusOk);
    // Unscaled, the round trip multiplies the signal by n, as the impulse test's inverse shows;
    // the gain folds in whichever scales the flag applies.
    const double gain = t.forwardScale() * t.inverseScale() * n;
    std::vector<double> expected (signal.begin(), signal.end());
    EXPECT_LE (FftTest::relativeRmsError (data.data(), expected, gain), tolerance);
}

TEST_P (RealFftTransform, PlacementDoesNotChangeABit)
{
    const auto t = transform();
    const int n = t.size();
    const auto signal = FftTest::randomSignal (n, 5);

    for (const bool inverse : { false, true })
    {
        const auto run = [&] (const float* src, float* dst, uint8_t* work) {
            return inverse ? t.inverse (src, dst, work) : t.forward (src, dst, work);
        };
        std::vector<float> reference (n);
        ASSERT_EQ (run (signal.data(), reference.data(), t.work->bytes()), FftStatusOk);

        std::vector<float> inPlace (signal);
        // In place with an internally obtained work buffer must give the same bits as out of place
        // with the caller's buffer.
        ASSERT_EQ (run (inPlace.data(), inPlace.data(), nullptr), FftStatusOk);
        EXPECT_EQ (inPlace, reference) << "in place, inverse " << inverse;

        // Off-boundary source and destination pairs, each compared bit for bit with the aligned
        // result.
        for (const size_t srcOffset : { 4u, 8u })
            for (const size_t dstOffset : { 0u, 4u, 8u })
            {
                GuardedBuffer src (n * 4, srcOffset), dst (n * 4, dstOffset);
                std::copy (signal.begin(), signal.end(), src.floats());
                ASSERT_EQ (run (src.floats(), dst.floats(), t.work->bytes()), FftStatusOk);
                EXPECT_TRUE (std::equal (reference.begin(), reference.end(), dst.floats()))
                    << "offsets " << srcOffset << "/" << dstOffset << ", inverse " << inverse;
                EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact());
            }
    }
    EXPECT_TRUE (t.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (ClassColumns, RealFftTransform, testing::ValuesIn (builtCases()), caseName);

TEST (RealFftSmallOrders, OrdersZeroAndOneAreExact)
{
    // Orders 0 and 1 mean one and two points, small enough to check exactly.
    Transform zero (0, FftScaleSymmetric), one (1, FftScaleNone);
    const float x = 3.0f;
    float y = 0.0f;
    ASSERT_EQ (realFftForward (&x, &y, zero.spec, nullptr), FftStatusOk);
    EXPECT_EQ (y, 3.0f) << "1/sqrt(1) = 1";

    const float pair[2] = { 2.0f, 0.5f };
    float out[2] = {};
    // Two points: the forward transform gives the sum 2.5 and the difference 1.5.
    ASSERT_EQ (realFftForward (pair, out, one.spec, nullptr), FftStatusOk);
    EXPECT_EQ (out[0], 2.5f);
    EXPECT_EQ (out[1], 1.5f);
    // The unscaled inverse applies the same sum and difference, so the same input gives the same
    // output.
    ASSERT_EQ (realFftInverse (pair, out, one.spec, nullptr), FftStatusOk);
    EXPECT_EQ (out[0], 2.5f);
    EXPECT_EQ (out[1], 1.5f);
}

TEST (RealFftSmallOrders, ImpulseGivesAFlatSpectrum)
{
    for (int order = 2; order <= highestClassColumnOrder; ++order)
    {
        Transform t (order, FftScaleNone);
        const int n = t.size();
        std::vector<float> impulse (n, 0.0f), spectrum (n), back (n);
        impulse[0] = 1.0f;
        ASSERT_EQ (realFftForward (impulse.data(), spectrum.data(), t.spec, nullptr), FftStatusOk);
        // Indices 0 and 1 of the packed spectrum hold real values, and every later pair is real
        // then imaginary. So an impulse's flat spectrum is 1 at indices 0, 1 and every even index,
        // and 0 at the odd ones from 3 on.
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR (spectrum[k], (k < 2 || k % 2 == 0) ? 1.0f : 0.0f, 1e-6) << "order " << order << " index " << k;
        ASSERT_EQ (realFftInverse (spectrum.data(), back.data(), t.spec, nullptr), FftStatusOk);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (back[i], i == 0 ? float (n) : 0.0f, 1e-5 * n) << "order " << order << " index " << i;
    }
}

namespace
{
// Allocation hook that always fails, forcing the no-memory path.
void* failingAllocate (size_t) { return nullptr; }
} // namespace

TEST (RealFftWorkBuffer, NoMemoryLeavesTheDestinationUntouched)
{
    // These orders have non-zero baseline work sizes, so a null work pointer needs an allocation.
    for (const int order : { 7, 10, 16, 17, 19 })
    {
        Transform t (order, FftScaleForward);
        const int n = t.size();
        const auto signal = FftTest::randomSignal (n, 3);
        // Every element holds 42, so any write before the failure would show.
        std::vector<float> dst (n, 42.0f);

        const auto allUntouched = [&dst] { return std::all_of (dst.begin(), dst.end(), [] (float v) { return v == 42.0f; }); };

        const MemoryHooks previous = setMemoryHooks ({ failingAllocate, std::free });
        EXPECT_EQ (realFftForward (signal.data(), dst.data(), t.spec, nullptr), FftStatusNoMemory) << order;
        EXPECT_TRUE (allUntouched()) << order;
        EXPECT_EQ (realFftInverse (signal.data(), dst.data(), t.spec, nullptr), FftStatusNoMemory) << order;
        EXPECT_TRUE (allUntouched()) << order;
        const FftStatus withBuffer = realFftForward (signal.data(), dst.data(), t.spec, t.work->bytes());
        // The hooks are restored before any ASSERT can leave the test, so later tests allocate
        // normally; the result with the caller's buffer is kept for checking afterwards.
        setMemoryHooks (previous);

        EXPECT_EQ (withBuffer, FftStatusOk) << "a caller's work buffer needs no allocation";
        std::vector<float> reference (n);
        ASSERT_EQ (realFftForward (signal.data(), reference.data(), t.spec, nullptr), FftStatusOk);
        // The run with the caller's buffer, made while allocation failed, must match a normal run
        // bit for bit.
        EXPECT_EQ (dst, reference);
    }
}
