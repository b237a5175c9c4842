// The baseline class above the radix-4 band: order 16 (whole-array bit reversal and the
// block kernel) and the tiled path from order 17, up to order 25, against FFTW in double;
// scaling applied exactly once; the same bits whatever the placement. Orders 26..29 run
// in their own program (tests/fft/huge/RealFftHugeOrderTest.cpp).

#include "fft/RealFft.h"
#include "FftTestSupport.h"
#include "GuardedTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;
using FftTest::Transform;

namespace
{
const int32_t allFlags[] = { FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone };

std::string orderName (const testing::TestParamInfo<int>& info) { return "Order" + std::to_string (info.param); }

size_t sizeOf (int order) { return size_t (1) << order; }
size_t bytesOf (int order) { return sizeOf (order) * sizeof (float); }

bool sameBits (const float* a, const float* b, size_t n) { return std::memcmp (a, b, n * sizeof (float)) == 0; }

// Orders 16..20 with every flag, 21..25 unscaled and forward-scaled. Each order computes its
// double references once and checks all its flags against them.
class RealFftLargeOrder : public testing::TestWithParam<int>
{
protected:
    std::vector<int32_t> flags() const
    {
        if (GetParam() <= 20)
            return { std::begin (allFlags), std::end (allFlags) };
        return { FftScaleNone, FftScaleForward };
    }
};

TEST_P (RealFftLargeOrder, ForwardAndInverseMatchFftwInDouble)
{
    const int order = GetParam();
    const size_t n = sizeOf (order);
    const auto signal = FftTest::randomSignal (n, unsigned (order));
    const auto spectrum = FftTest::randomSignal (n, unsigned (order + 100));
    const auto forwardReference = FftTest::referencePackedSpectrum (signal.data(), n);
    const auto inverseReference = FftTest::referencePackedInverse (spectrum.data(), n);

    GuardedBuffer src (bytesOf (order), 4), dst (bytesOf (order)), spectrumIn (bytesOf (order), 8), back (bytesOf (order));
    std::copy (signal.begin(), signal.end(), src.floats());
    std::copy (spectrum.begin(), spectrum.end(), spectrumIn.floats());
    for (const int32_t flag : flags())
    {
        SCOPED_TRACE ("flag " + std::to_string (flag));
        const Transform t (order, flag);
        ASSERT_EQ (t.forward (src.floats(), dst.floats(), t.work->bytes()), FftStatusOk);
        EXPECT_LE (FftTest::relativeRmsError (dst.floats(), forwardReference, t.forwardScale()), 2e-6);
        EXPECT_LE (FftTest::maxErrorOverPeak (dst.floats(), forwardReference, t.forwardScale()), 1e-6);

        ASSERT_EQ (t.inverse (spectrumIn.floats(), back.floats(), t.work->bytes()), FftStatusOk);
        EXPECT_LE (FftTest::relativeRmsError (back.floats(), inverseReference, t.inverseScale()), 2e-6);
        EXPECT_LE (FftTest::maxErrorOverPeak (back.floats(), inverseReference, t.inverseScale()), 1e-6);
        EXPECT_TRUE (t.guardsIntact());
    }
    EXPECT_TRUE (sameBits (src.floats(), signal.data(), n)) << "the sources stay unchanged";
    EXPECT_TRUE (sameBits (spectrumIn.floats(), spectrum.data(), n));
    EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact() && spectrumIn.guardsIntact() && back.guardsIntact());
}

// In place equals out of place, also with src and dst off alignment, and the out-of-place
// source stays as it was. Symmetric scaling, so both directions scale at the leaves.
TEST_P (RealFftLargeOrder, PlacementDoesNotChangeABit)
{
    const int order = GetParam();
    const size_t n = sizeOf (order);
    const Transform t (order, FftScaleSymmetric);
    const auto signal = FftTest::randomSignal (n, 7);
    // Misaligned buffers at the orders of each phase-1 road: whole array, tiles from src,
    // tiles after the copy in 4 MB steps.
    const bool misaligned = order == 16 || order == 17 || order == 18 || order == 20;

    for (const bool inverse : { false, true })
    {
        SCOPED_TRACE (inverse ? "inverse" : "forward");
        const auto run = [&] (const float* src, float* dst) {
            return inverse ? t.inverse (src, dst, t.work->bytes()) : t.forward (src, dst, t.work->bytes());
        };
        GuardedBuffer src (bytesOf (order)), reference (bytesOf (order));
        std::copy (signal.begin(), signal.end(), src.floats());
        ASSERT_EQ (run (src.floats(), reference.floats()), FftStatusOk);
        EXPECT_TRUE (sameBits (src.floats(), signal.data(), n)) << "source changed";

        ASSERT_EQ (run (src.floats(), src.floats()), FftStatusOk);
        EXPECT_TRUE (sameBits (src.floats(), reference.floats(), n)) << "in place";

        for (const size_t srcOffset : { 0u, 4u, 8u })
            for (const size_t dstOffset : { 0u, 4u, 8u })
            {
                if (! misaligned || srcOffset + dstOffset == 0)
                    continue;
                SCOPED_TRACE ("src +" + std::to_string (srcOffset) + " dst +" + std::to_string (dstOffset));
                GuardedBuffer shiftedSrc (bytesOf (order), srcOffset), shiftedDst (bytesOf (order), dstOffset);
                std::copy (signal.begin(), signal.end(), shiftedSrc.floats());
                ASSERT_EQ (run (shiftedSrc.floats(), shiftedDst.floats()), FftStatusOk);
                EXPECT_TRUE (sameBits (shiftedDst.floats(), reference.floats(), n));
                EXPECT_TRUE (sameBits (shiftedSrc.floats(), signal.data(), n)) << "source changed";
                ASSERT_EQ (run (shiftedSrc.floats(), shiftedSrc.floats()), FftStatusOk);
                EXPECT_TRUE (sameBits (shiftedSrc.floats(), reference.floats(), n)) << "in place";
                EXPECT_TRUE (shiftedSrc.guardsIntact() && shiftedDst.guardsIntact());
            }
    }
    EXPECT_TRUE (t.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (Orders, RealFftLargeOrder, testing::Range (16, 26), orderName);

// Scaling by 1/N is applied exactly once, wherever a band applies it: with N a power of
// two, the flag-1 forward result is the unscaled one times 2^-order bit for bit, and the
// flag-2 inverse likewise.
class RealFftScaling : public testing::TestWithParam<int>
{
};

TEST_P (RealFftScaling, ScaledResultIsTheUnscaledOneTimesAPowerOfTwo)
{
    const int order = GetParam();
    const size_t n = sizeOf (order);
    const auto signal = FftTest::randomSignal (n, unsigned (order + 3));
    const Transform unscaled (order, FftScaleNone), forwardScaled (order, FftScaleForward), inverseScaled (order, FftScaleInverse);
    const float factor = std::ldexp (1.0f, -order);

    std::vector<float> plain (n), scaled (n);
    ASSERT_EQ (unscaled.forward (signal.data(), plain.data(), nullptr), FftStatusOk);
    ASSERT_EQ (forwardScaled.forward (signal.data(), scaled.data(), nullptr), FftStatusOk);
    for (auto& value : plain)
        value *= factor;
    EXPECT_TRUE (sameBits (scaled.data(), plain.data(), n)) << "forward";

    ASSERT_EQ (unscaled.inverse (signal.data(), plain.data(), nullptr), FftStatusOk);
    ASSERT_EQ (inverseScaled.inverse (signal.data(), scaled.data(), nullptr), FftStatusOk);
    for (auto& value : plain)
        value *= factor;
    EXPECT_TRUE (sameBits (scaled.data(), plain.data(), n)) << "inverse";
}

INSTANTIATE_TEST_SUITE_P (Orders, RealFftScaling, testing::Range (0, 26), orderName);

} // namespace
