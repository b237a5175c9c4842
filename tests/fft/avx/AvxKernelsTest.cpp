// The kernels of the AVX and AVX2 classes: the small direct kernels against the baseline rows
// and FFTW, the radix-4 path at the lengths where its walk changes, the split steps, and where
// the AVX2 members' fused multiply-adds may and may not change a bit.

#include "fft/Align.h"
#include "fft/avx/AvxRadix4.h"
#include "fft/avx/AvxRealSplit.h"
#include "fft/kernels/SmallKernels.h"
#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::bitsOf;
using FftTest::Complex;
using FftTest::GuardedBuffer;

namespace
{
const ProcessorClass avxClasses[] = { ProcessorClassAVX, ProcessorClassAVX2 };

std::string nameOf (ProcessorClass processorClass) { return realFftClassDescription (processorClass).name; }

// One position of a row of the small-kernel table.
struct Kernel
{
    ProcessorClass processorClass;
    bool inverse, complex, scaled;
    int order; // 2^order real points, or complex points

    int floats() const { return complex ? 2 << order : 1 << order; }

    void run (const float* src, float* dst, float scale) const
    {
        const auto& row = smallKernelRow (processorClass, inverse);
        if (complex)
            scaled ? row.complexScaled[order] (src, dst, scale) : row.complex[order] (src, dst);
        else
            scaled ? row.realScaled[order] (src, dst, scale) : row.real[order] (src, dst);
    }

    std::vector<float> operator() (const std::vector<float>& input, float scale = 1.0f) const
    {
        std::vector<float> output (input.size());
        run (input.data(), output.data(), scale);
        return output;
    }

    Kernel in (ProcessorClass other) const { return { other, inverse, complex, scaled, order }; }
    Kernel plain() const { return { processorClass, inverse, complex, false, order }; }

    std::string name() const
    {
        return nameOf (processorClass) + (inverse ? " inverse " : " forward ") + (complex ? "complex " : "real ")
               + (scaled ? "scaled " : "") + std::to_string (1 << order);
    }
};

// Every kernel that the transforms select in a class's rows.
std::vector<Kernel> kernelsOf (ProcessorClass processorClass)
{
    std::vector<Kernel> kernels;
    for (const bool inverse : { false, true })
        for (const bool scaled : { false, true })
        {
            for (int order = 0; order <= 4; ++order)
                kernels.push_back ({ processorClass, inverse, false, scaled, order });
            for (int order = 4; order <= 6; ++order)
                kernels.push_back ({ processorClass, inverse, true, scaled, order });
        }
    return kernels;
}

// The reference in double: the real transform's packed spectrum or inverse, or the complex DFT.
std::vector<double> reference (const Kernel& kernel, const std::vector<float>& input)
{
    const int n = 1 << kernel.order;
    if (! kernel.complex)
        return kernel.inverse ? FftTest::referencePackedInverse (input.data(), n)
                              : FftTest::referencePackedSpectrum (input.data(), n);
    std::vector<Complex> z (n);
    for (int i = 0; i < n; ++i)
        z[i] = Complex (input[2 * i], input[2 * i + 1]);
    const auto spectrum = FftTest::referenceComplexDft (z, kernel.inverse ? +1 : -1);
    std::vector<double> flat (2 * n);
    for (int i = 0; i < n; ++i)
    {
        flat[2 * i] = spectrum[i].real();
        flat[2 * i + 1] = spectrum[i].imag();
    }
    return flat;
}

// Runs the kernel at src and dst offsets from a 64-byte boundary (dst null: in place at the
// src offset); the source must stay as it was when it is not the destination.
std::vector<uint32_t> bitsAtOffsets (const Kernel& kernel, const std::vector<float>& input, float scale, size_t srcOffset,
                                     int dstOffset)
{
    const size_t bytes = input.size() * 4;
    GuardedBuffer src (bytes, srcOffset), dst (bytes, dstOffset < 0 ? 0 : size_t (dstOffset));
    std::copy (input.begin(), input.end(), src.floats());
    float* out = dstOffset < 0 ? src.floats() : dst.floats();
    kernel.run (src.floats(), out, scale);
    EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact()) << kernel.name();
    if (dstOffset >= 0)
    {
        EXPECT_EQ (bitsOf (src.floats(), input.size()), bitsOf (input)) << kernel.name() << ": the source changed";
    }
    return bitsOf (out, input.size());
}

class AvxSmallKernels : public testing::TestWithParam<ProcessorClass>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam()); }
};

bool isAvx2SixteenPointReal (const Kernel& kernel)
{
    return kernel.processorClass == ProcessorClassAVX2 && ! kernel.complex && kernel.order == 4;
}
} // namespace

// Every real kernel gives the baseline routine's bits for any scale, also in place and off the
// vector boundaries; of the AVX2 rows all but the 16-point kernels do.
TEST_P (AvxSmallKernels, RealKernelsGiveTheBaselineBits)
{
    for (const auto& kernel : kernelsOf (GetParam()))
    {
        if (kernel.complex || isAvx2SixteenPointReal (kernel))
            continue;
        const auto input = FftTest::randomSignal (kernel.floats(), unsigned (kernel.floats() + 7 * kernel.inverse));
        const float n = float (1 << kernel.order);
        for (const float scale : { 1.0f / n, 0.3f, float (1.0 / std::sqrt ((double) n)) })
        {
            const auto baseline = bitsOf (kernel.in (ProcessorClassSSE2) (input, scale));
            EXPECT_EQ (bitsOf (kernel (input, scale)), baseline) << kernel.name() << " scale " << scale;
            EXPECT_EQ (bitsAtOffsets (kernel, input, scale, 4, -1), baseline) << kernel.name() << " in place";
            for (const int offset : { 4, 8, 16 })
                EXPECT_EQ (bitsAtOffsets (kernel, input, scale, size_t (offset), 24 - offset), baseline)
                    << kernel.name() << " at offset " << offset;
        }
    }
}

// The plain AVX complex kernels of 16 and 32 points are the baseline ones, bit for bit (the
// AVX2 ones fuse).
TEST (AvxClassesSmallKernels, PlainAvxComplexKernelsOfSixteenAndThirtyTwoPointsGiveTheBaselineBits)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX);
    for (const bool inverse : { false, true })
        for (const int order : { 4, 5 })
        {
            const Kernel kernel { ProcessorClassAVX, inverse, true, false, order };
            const auto input = FftTest::randomSignal (kernel.floats(), unsigned (order + 10 * inverse));
            EXPECT_EQ (bitsOf (kernel (input)), bitsOf (kernel.in (ProcessorClassSSE2) (input))) << kernel.name();
        }
}

// Scaling by a power of two is exact wherever a kernel applies it.
TEST_P (AvxSmallKernels, PowerOfTwoScalesGiveThePlainResultScaled)
{
    for (const auto& kernel : kernelsOf (GetParam()))
    {
        if (! kernel.scaled)
            continue;
        const auto input = FftTest::randomSignal (kernel.floats(), 21);
        const auto plain = kernel.plain() (input);
        for (const float scale : { 1.0f, 0.25f, 1.0f / 64, 1.0f / 128 })
        {
            auto expected = plain;
            for (auto& value : expected)
                value *= scale;
            EXPECT_EQ (bitsOf (kernel (input, scale)), bitsOf (expected)) << kernel.name() << " scale " << scale;
        }
    }
}

TEST_P (AvxSmallKernels, KernelsMatchTheDoublePrecisionReference)
{
    for (const auto& kernel : kernelsOf (GetParam()))
    {
        const float scale = kernel.scaled ? 0.3f : 1.0f;
        for (const unsigned seed : { 1u, 2u, 3u })
        {
            const auto input = FftTest::randomSignal (kernel.floats(), seed);
            EXPECT_LE (FftTest::relativeRmsError (kernel (input, scale).data(), reference (kernel, input), scale), 2e-6)
                << kernel.name() << " seed " << seed;
        }
    }
}

// In place, and off the 32-byte boundaries (the complex kernels then move 128-bit halves).
TEST_P (AvxSmallKernels, ComplexKernelsGiveTheSameBitsWhereverTheBuffersLie)
{
    for (const auto& kernel : kernelsOf (GetParam()))
    {
        if (! kernel.complex)
            continue;
        const auto input = FftTest::randomSignal (kernel.floats(), 12);
        const auto aligned = bitsAtOffsets (kernel, input, 0.3f, 0, 32);
        EXPECT_EQ (bitsAtOffsets (kernel, input, 0.3f, 0, -1), aligned) << kernel.name() << " in place";
        EXPECT_EQ (bitsAtOffsets (kernel, input, 0.3f, 16, -1), aligned) << kernel.name() << " in place at 16";
        for (const int offset : { 4, 8, 16 })
            EXPECT_EQ (bitsAtOffsets (kernel, input, 0.3f, size_t (offset), 32 + offset), aligned)
                << kernel.name() << " at offset " << offset;
    }
}

// The impulse at 0 gives all ones exactly; the impulse at 1 the twiddle sequence.
TEST_P (AvxSmallKernels, ComplexImpulses)
{
    for (const auto& kernel : kernelsOf (GetParam()))
    {
        if (! kernel.complex || kernel.scaled)
            continue;
        const int n = 1 << kernel.order;
        std::vector<float> first (size_t (2 * n), 0.0f), second (size_t (2 * n), 0.0f);
        first[0] = 1.0f;
        second[2] = 1.0f;
        const auto flat = kernel (first), turning = kernel (second);
        const double sign = kernel.inverse ? 1.0 : -1.0;
        for (int m = 0; m < n; ++m)
        {
            EXPECT_EQ (flat[size_t (2 * m)], 1.0f) << kernel.name() << " bin " << m;
            EXPECT_EQ (flat[size_t (2 * m + 1)], 0.0f) << kernel.name() << " bin " << m;
            const double angle = sign * 6.283185307179586 * m / n;
            EXPECT_NEAR (turning[size_t (2 * m)], std::cos (angle), 3e-7) << kernel.name() << " bin " << m;
            EXPECT_NEAR (turning[size_t (2 * m + 1)], std::sin (angle), 3e-7) << kernel.name() << " bin " << m;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Classes, AvxSmallKernels, testing::ValuesIn (avxClasses),
                          [] (const auto& info) { return nameOf (info.param); });

// Where the AVX2 kernels fuse (the complex kernels and the real 16-point kernels) they differ
// from the AVX ones by rounding alone, and they do differ.
TEST (AvxClassesSmallKernels, FusedKernelsDifferFromTheAvxOnesByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    int differing = 0, fused = 0;
    for (const auto& kernel : kernelsOf (ProcessorClassAVX2))
    {
        if (! kernel.complex && kernel.order != 4)
            continue;
        ++fused;
        bool differs = false;
        for (const unsigned seed : { 5u, 6u, 7u, 8u })
        {
            const auto input = FftTest::randomSignal (kernel.floats(), seed);
            const auto avx2 = kernel (input, 0.3f), avx = kernel.in (ProcessorClassAVX) (input, 0.3f);
            EXPECT_LT (FftTest::relativeRmsDifference (avx2, avx), 1e-6) << kernel.name();
            differs = differs || bitsOf (avx2) != bitsOf (avx);
        }
        differing += differs ? 1 : 0;
    }
    EXPECT_EQ (fused, 16);
    EXPECT_EQ (differing, fused) << "the fused multiply-adds are there";
}

namespace
{
using Radix4Kernel = void (*) (const float*, float*, int, const float*, const int32_t*, float*);

// The radix-4 kernels of a class with the tables of a record of real order log2 n + 1.
struct Radix4Case
{
    ProcessorClass processorClass;
    int n;
};

struct Radix4Run
{
    FftTest::ColumnRecord record;
    Radix4Kernel forwardKernel, inverseKernel;

    explicit Radix4Run (const Radix4Case& c)
        : record (c.processorClass, int (std::log2 (c.n)) + 1, FftScaleNone),
          forwardKernel (record.column.description().kernels.forward.radix4),
          inverseKernel (record.column.description().kernels.inverse.radix4)
    {
    }

    std::vector<float> operator() (const std::vector<float>& input, bool inverse) const
    {
        std::vector<float> output (input.size());
        const auto& spec = *record.spec;
        auto* work = reinterpret_cast<float*> (alignUp64 (record.work->bytes()));
        (inverse ? inverseKernel : forwardKernel) (input.data(), output.data(), int (input.size() / 2), spec.twiddles(),
                                                   spec.bitReversalTable(), work);
        return output;
    }
};

std::vector<double> complexReference (const std::vector<float>& input, int sign)
{
    std::vector<Complex> z (input.size() / 2);
    for (size_t i = 0; i < z.size(); ++i)
        z[i] = Complex (input[2 * i], input[2 * i + 1]);
    const auto spectrum = FftTest::referenceComplexDft (z, sign);
    std::vector<double> flat (input.size());
    for (size_t i = 0; i < z.size(); ++i)
    {
        flat[2 * i] = spectrum[i].real();
        flat[2 * i + 1] = spectrum[i].imag();
    }
    return flat;
}

class AvxRadix4Path : public testing::TestWithParam<Radix4Case>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
};

// Lengths where the walk changes: 8-point and 4-point first stages, the longest leaf (2048),
// the four-value walk (4096), quarters that are leaves (8192) or recurse (16384), and the
// longest lengths, whose quarters recurse down to leaves of 2048 and 1024.
std::vector<Radix4Case> radix4Cases()
{
    std::vector<Radix4Case> cases;
    for (const auto processorClass : avxClasses)
        for (const int n : { 128, 256, 2048, 4096, 8192, 16384, 131072, 262144 })
            cases.push_back ({ processorClass, n });
    return cases;
}
} // namespace

TEST_P (AvxRadix4Path, MatchesTheDoublePrecisionDft)
{
    const Radix4Run run (GetParam());
    const int n = GetParam().n;
    const auto input = FftTest::randomSignal (2 * n, unsigned (n));
    for (const bool inverse : { false, true })
        EXPECT_LE (FftTest::relativeRmsError (run (input, inverse).data(), complexReference (input, inverse ? 1 : -1)), 2e-6)
            << (inverse ? "inverse" : "forward");
}

TEST_P (AvxRadix4Path, Impulses)
{
    const Radix4Run run (GetParam());
    const int n = GetParam().n;
    std::vector<float> first (size_t (2 * n), 0.0f), second (size_t (2 * n), 0.0f);
    first[0] = 1.0f;
    second[2] = 1.0f;
    for (const bool inverse : { false, true })
    {
        const auto flat = run (first, inverse), turning = run (second, inverse);
        const double sign = inverse ? 1.0 : -1.0;
        for (int k = 0; k < n; ++k)
        {
            ASSERT_EQ (flat[size_t (2 * k)], 1.0f) << "bin " << k;
            ASSERT_EQ (flat[size_t (2 * k + 1)], 0.0f) << "bin " << k;
            const double angle = sign * 6.283185307179586 * k / n;
            ASSERT_NEAR (turning[size_t (2 * k)], std::cos (angle), 1e-6) << "bin " << k;
            ASSERT_NEAR (turning[size_t (2 * k + 1)], std::sin (angle), 1e-6) << "bin " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Lengths, AvxRadix4Path, testing::ValuesIn (radix4Cases ()), [] (const auto& info) {
    return nameOf (info.param.processorClass) + "_" + std::to_string (info.param.n);
});

// The AVX2 radix-4 path and forward split step fuse their twiddle products: the results differ
// from the AVX ones by rounding alone, and they do differ.
TEST (AvxClassesRadix4Path, FusedPathDiffersFromTheAvxOneByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    for (const int n : { 128, 256, 2048, 16384, 262144 })
    {
        const Radix4Run avx ({ ProcessorClassAVX, n }), avx2 ({ ProcessorClassAVX2, n });
        const auto input = FftTest::randomSignal (2 * n, 3);
        for (const bool inverse : { false, true })
        {
            const auto fused = avx2 (input, inverse), separate = avx (input, inverse);
            EXPECT_LT (FftTest::relativeRmsDifference (fused, separate), 1e-6) << n << " inverse " << inverse;
            EXPECT_NE (bitsOf (fused), bitsOf (separate)) << n << " inverse " << inverse;
        }
    }
}

namespace
{
// The forward split step of a class on a copy of the data, with a record's table.
std::vector<float> splitForward (const FftTest::ColumnRecord& record, const std::vector<float>& data)
{
    auto result = data;
    record.column.description().kernels.realSplitForward (result.data(), int (data.size() / 2), 1,
                                                          record.spec->splitTwiddlesForward());
    return result;
}
} // namespace

// Single tables up to order 17, two-level ones from 18 on. In the single regime the middle value
// k = n/2 meets the table entry (0, 0) and comes out as its conjugate exactly.
TEST (AvxClassesSplitSteps, FusedForwardStepDiffersByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    int differing = 0;
    for (const int order : { 5, 6, 9, 17, 18, 19 })
    {
        const FftTest::ColumnRecord avx (ProcessorClassAVX, order, FftScaleNone), avx2 (ProcessorClassAVX2, order, FftScaleNone);
        const auto data = FftTest::randomSignal (1 << order, unsigned (order));
        const auto fused = splitForward (avx2, data), separate = splitForward (avx, data);
        EXPECT_LT (FftTest::relativeRmsDifference (fused, separate), 1e-6) << "order " << order;
        differing += bitsOf (fused) != bitsOf (separate) ? 1 : 0;
        EXPECT_EQ (fused[0], data[0]) << "index 0 is the caller's";
        EXPECT_EQ (fused[1], data[1]);
        if (order < 18)
        {
            const size_t middle = size_t (1) << (order - 1);
            for (const auto* result : { &fused, &separate })
            {
                EXPECT_EQ ((*result)[middle], data[middle]) << "order " << order;
                EXPECT_EQ ((*result)[middle + 1], -data[middle + 1]) << "order " << order;
            }
        }
    }
    EXPECT_GE (differing, 4) << "the fused multiply-adds are there, in both regimes";
}

TEST (AvxClassesSplitSteps, TheInverseStepIsOneRoutine)
{
    EXPECT_EQ (realFftClassDescription (ProcessorClassAVX2).kernels.realSplitInverse, realSplitInverse_AVX);
    EXPECT_EQ (realFftClassDescription (ProcessorClassAVX).kernels.realSplitInverse, realSplitInverse_AVX);
    EXPECT_EQ (realFftClassDescription (ProcessorClassAVX2).kernels.realSplitForward, realSplitForward_AVX2);
    EXPECT_EQ (realFftClassDescription (ProcessorClassAVX).kernels.realSplitForward, realSplitForward_AVX);
}
