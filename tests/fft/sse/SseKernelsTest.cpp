// The kernels of the SSSE3, Atom and SSE4.1 classes: the direct kernels against the baseline
// rows, the radix-4 kernels against the same stages run one after another without blocking
// and against FFTW, where they keep their stages, and the split steps in both regimes.

#include "fft/kernels/RealSplit.h"
#include "fft/kernels/SmallKernels.h"
#include "fft/sse/SseRadix4.h"
#include "fft/sse/SseRealSplit.h"
#include "fft/sse/tables/SseTables.h"
#include "fft/tables/Radix4Tables.h"
#include "fft/tables/SplitTables.h"
#include "SseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::bitsOf;
using FftTest::bitsSignlessZero;
using FftTest::Complex;
using FftTest::GuardedBuffer;
using FftTest::SineSource;

namespace
{
std::string className (const testing::TestParamInfo<ProcessorClass>& info) { return FftTest::classTestName (info.param); }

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

int log2Of (int n)
{
    int m = 0;
    while ((1 << m) < n)
        ++m;
    return m;
}

int reverseBits (int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}
} // namespace

//==============================================================================
// Direct kernels

namespace
{
// One filled position of a row: real kernels of 2^order points, complex ones of 2^order values.
struct Position
{
    bool inverse, complex, scaled;
    int order;

    int floats() const { return complex ? 2 << order : 1 << order; }

    void run (ProcessorClass processorClass, const float* src, float* dst, float scale) const
    {
        const auto& row = smallKernelRow (processorClass, inverse);
        if (complex)
            scaled ? row.complexScaled[order] (src, dst, scale) : row.complex[order] (src, dst);
        else
            scaled ? row.realScaled[order] (src, dst, scale) : row.real[order] (src, dst);
    }

    std::string name() const
    {
        return std::string (inverse ? "inverse " : "forward ") + (complex ? "complex " : "real ") + (scaled ? "scaled " : "")
               + std::to_string (1 << order);
    }
};

std::vector<Position> filledPositions()
{
    std::vector<Position> positions;
    for (const bool inverse : { false, true })
        for (const bool scaled : { false, true })
        {
            for (int order = 0; order <= 4; ++order)
                positions.push_back ({ inverse, false, scaled, order });
            for (const int order : { 4, 5 })
                positions.push_back ({ inverse, true, scaled, order });
        }
    return positions;
}

// The kernel at src and dst offsets from a 64-byte boundary; dstOffset < 0: in place.
std::vector<uint32_t> runAt (ProcessorClass processorClass, const Position& position, const std::vector<float>& input,
                             float scale, size_t srcOffset, int dstOffset)
{
    const size_t bytes = input.size() * 4;
    GuardedBuffer src (bytes, srcOffset), dst (bytes, dstOffset < 0 ? 0 : size_t (dstOffset));
    std::copy (input.begin(), input.end(), src.floats());
    float* out = dstOffset < 0 ? src.floats() : dst.floats();
    position.run (processorClass, src.floats(), out, scale);
    EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact()) << position.name();
    if (dstOffset >= 0)
    {
        EXPECT_EQ (bitsOf (src.floats(), input.size()), bitsOf (input)) << position.name() << ": the source changed";
    }
    return bitsSignlessZero (out, input.size());
}

class SseSmallKernels : public testing::TestWithParam<ProcessorClass>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam()); }
};
} // namespace

// Every filled position gives the baseline routine's bits, plain and scaled, in place and with
// source and destination 4, 8 and 12 bytes off a boundary; the sign of a zero result aside. A
// sparse input, whose results are mostly zeros and sums with zeros, is among the inputs.
TEST_P (SseSmallKernels, EveryPositionGivesTheBaselineBits)
{
    for (const auto& position : filledPositions())
    {
        auto sparse = std::vector<float> (size_t (position.floats()), 0.0f);
        sparse[0] = 1.5f;
        sparse[sparse.size() / 2 + 1] = -0.25f;
        for (const auto& input : { FftTest::randomSignal (size_t (position.floats()), unsigned (position.floats())), sparse })
            for (const float scale : { 1.0f / 16, 0.3f })
            {
                const auto baseline = runAt (ProcessorClassSSE2, position, input, scale, 0, 0);
                EXPECT_EQ (runAt (GetParam(), position, input, scale, 0, 0), baseline) << position.name();
                EXPECT_EQ (runAt (GetParam(), position, input, scale, 4, -1), baseline) << position.name() << " in place";
                for (const size_t offset : { 4u, 8u, 12u })
                {
                    EXPECT_EQ (runAt (GetParam(), position, input, scale, offset, int (offset)), baseline)
                        << position.name() << " both " << offset << " off";
                    EXPECT_EQ (runAt (GetParam(), position, input, scale, 0, int (offset)), baseline)
                        << position.name() << " dst " << offset << " off";
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P (Classes, SseSmallKernels, testing::ValuesIn (FftTest::sseClasses), className);

//==============================================================================
// Radix-4 kernels

namespace
{
// The tables of the radix-4 band for n values, as the set-up builds them (order log2 n + 1).
struct Radix4Tables
{
    int n;
    SineSource sine;
    std::vector<int32_t> bitReversal;
    std::vector<float> twiddleStorage;
    float* twiddles;

    explicit Radix4Tables (int values)
        : n (values), sine (log2Of (values) + 1), bitReversal (size_t (values / 4 + 16)),
          twiddleStorage (size_t (2 * values + 16)), twiddles (alignUp64 (twiddleStorage.data()))
    {
        buildBitReversalTable (log2Of (n), bitReversal.data());
        buildRadix4Twiddles_SSSE3 (log2Of (n), sine.table, sine.order, twiddles);
    }
};

struct Cf
{
    float re, im;
};

// z (c, s) forward, z (c, -s) inverse, each part from two rounded products.
Cf times (Cf z, float c, float s, bool inverse)
{
    if (inverse)
        return { z.re * c + z.im * s, z.im * c - z.re * s };
    return { z.re * c - z.im * s, z.im * c + z.re * s };
}

// The radix-4 butterfly of span L on A, B, C, D whose twiddles are already applied.
void butterfly (Cf& a, Cf& b, Cf& c, Cf& d, bool inverse)
{
    const Cf a1 { a.re + b.re, a.im + b.im }, a2 { a.re - b.re, a.im - b.im };
    const Cf b1 { c.re + d.re, c.im + d.im }, b2 { c.re - d.re, c.im - d.im };
    const Cf minusI { a2.re + b2.im, a2.im - b2.re }, plusI { a2.re - b2.im, a2.im + b2.re };
    a = { a1.re + b1.re, a1.im + b1.im };
    c = { a1.re - b1.re, a1.im - b1.im };
    b = inverse ? plusI : minusI;
    d = inverse ? minusI : plusI;
}

// The stages of the radix-4 kernels run one after another over the whole sequence, in natural
// layout: the first radix-4 stage on x[rev(q)], x[rev(q) + n/2], x[rev(q) + n/4], x[rev(q) + 3n/4],
// the radix-4 stages of span L while 4L <= n, and the closing radix-2 stage when 2L = n.
std::vector<float> stagesOneAfterAnother (const std::vector<float>& x, const Radix4Tables& tables, bool inverse)
{
    const int n = tables.n, m = log2Of (n);
    const auto at = [&x] (int i) { return Cf { x[size_t (2 * i)], x[size_t (2 * i + 1)] }; };
    std::vector<Cf> v (static_cast<size_t> (n));
    for (int q = 0; q < n / 4; ++q)
    {
        const int r = reverseBits (q, m - 2);
        Cf a = at (r), b = at (r + n / 2), c = at (r + n / 4), d = at (r + 3 * n / 4);
        butterfly (a, b, c, d, inverse);
        v[size_t (4 * q)] = a, v[size_t (4 * q + 1)] = b, v[size_t (4 * q + 2)] = c, v[size_t (4 * q + 3)] = d;
    }
    const float* t = tables.twiddles;
    int span = 4;
    for (; 4 * span <= n; t += 6 * span, span *= 4)
        for (int group = 0; group < n; group += 4 * span)
            for (int k = 0; k < span; ++k)
            {
                const float* w = t + 24 * (k / 4) + k % 4;
                Cf* p = &v[size_t (group + k)];
                Cf a = p[0];
                Cf b = times (p[span], w[8], w[12], inverse);
                Cf c = times (p[2 * span], w[0], w[4], inverse);
                Cf d = times (p[3 * span], w[16], w[20], inverse);
                butterfly (a, b, c, d, inverse);
                p[0] = a, p[span] = b, p[2 * span] = c, p[3 * span] = d;
            }
    if (2 * span == n)
        for (int k = 0; k < span; ++k)
        {
            const float* w = t + 8 * (k / 4) + k % 4;
            const Cf a = v[size_t (k)], turned = times (v[size_t (k + span)], w[0], w[4], inverse);
            v[size_t (k)] = { a.re + turned.re, a.im + turned.im };
            v[size_t (k + span)] = { a.re - turned.re, a.im - turned.im };
        }
    std::vector<float> flat (size_t (2 * n));
    for (int k = 0; k < n; ++k)
        flat[size_t (2 * k)] = v[size_t (k)].re, flat[size_t (2 * k + 1)] = v[size_t (k)].im;
    return flat;
}

// x in bit-reversed order.
std::vector<float> bitReversed (const std::vector<float>& x)
{
    const int n = int (x.size() / 2), m = log2Of (n);
    std::vector<float> y (x.size());
    for (int i = 0; i < n; ++i)
    {
        y[size_t (2 * i)] = x[size_t (2 * reverseBits (i, m))];
        y[size_t (2 * i + 1)] = x[size_t (2 * reverseBits (i, m) + 1)];
    }
    return y;
}

// Interleaved values rearranged into split quads.
std::vector<float> splitQuads (const std::vector<float>& x)
{
    std::vector<float> y (x.size());
    for (size_t quad = 0; quad < x.size() / 8; ++quad)
        for (size_t lane = 0; lane < 4; ++lane)
        {
            y[8 * quad + lane] = x[8 * quad + 2 * lane];
            y[8 * quad + 4 + lane] = x[8 * quad + 2 * lane + 1];
        }
    return y;
}

constexpr uint8_t workFill = 0xC3;

// A direct kernel from src at srcOffset into dst at dstOffset (in place when dstOffset < 0),
// with a work area of 8n bytes filled with a known byte first.
struct DirectRun
{
    std::vector<float> result;
    bool workUntouched;
};

DirectRun runDirect (const Radix4Tables& tables, const std::vector<float>& x, bool inverse, size_t srcOffset, int dstOffset)
{
    const size_t bytes = x.size() * 4;
    GuardedBuffer src (bytes, srcOffset), dst (bytes, dstOffset < 0 ? 0 : size_t (dstOffset)), work (bytes);
    std::copy (x.begin(), x.end(), src.floats());
    std::memset (work.bytes(), workFill, bytes);
    float* out = dstOffset < 0 ? src.floats() : dst.floats();
    const auto kernel = inverse ? cfftRadix4Inverse_SSSE3 : cfftRadix4Forward_SSSE3;
    kernel (src.floats(), out, tables.n, tables.twiddles, tables.bitReversal.data(), work.floats());
    EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact() && work.guardsIntact());
    const bool untouched = std::all_of (work.bytes(), work.bytes() + bytes, [] (uint8_t b) { return b == workFill; });
    return { std::vector<float> (out, out + x.size()), untouched };
}

DirectRun runBlock (const Radix4Tables& tables, const std::vector<float>& reversed, bool inverse, size_t offset, int interleave)
{
    const size_t bytes = reversed.size() * 4;
    GuardedBuffer data (bytes, offset), work (bytes);
    std::copy (reversed.begin(), reversed.end(), data.floats());
    std::memset (work.bytes(), workFill, bytes);
    const auto kernel = inverse ? cfftRadix4InverseBlock_SSSE3 : cfftRadix4ForwardBlock_SSSE3;
    kernel (data.floats(), tables.n, tables.twiddles, work.floats(), interleave);
    EXPECT_TRUE (data.guardsIntact() && work.guardsIntact());
    const bool untouched = std::all_of (work.bytes(), work.bytes() + bytes, [] (uint8_t b) { return b == workFill; });
    return { std::vector<float> (data.floats(), data.floats() + reversed.size()), untouched };
}

class SseRadix4 : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSSE3); }
};
} // namespace

// One routine serves the three classes.
TEST (SseClassesRadix4, OneRoutineForTheThreeClasses)
{
    for (const auto processorClass : FftTest::sseClasses)
    {
        const auto& kernels = realFftClassDescription (processorClass).kernels;
        EXPECT_EQ (kernels.forward.radix4, cfftRadix4Forward_SSSE3);
        EXPECT_EQ (kernels.inverse.radix4, cfftRadix4Inverse_SSSE3);
        EXPECT_EQ (kernels.forward.radix4Block, cfftRadix4ForwardBlock_SSSE3);
        EXPECT_EQ (kernels.inverse.radix4Block, cfftRadix4InverseBlock_SSSE3);
    }
}

// The operations of the stages, run one after another without blocking, give the kernels'
// bits: at 2048 (the largest unblocked length), 4096 (two blocks, closing radix-4 stage), 8192
// (four blocks, one whole-area stage, closing radix-2 stage) and at the lengths around them.
// The block kernels give the same bits from bit-reversed data.
TEST_P (SseRadix4, BitsOfTheStagesRunOneAfterAnother)
{
    const int n = GetParam();
    const Radix4Tables tables (n);
    const auto x = FftTest::randomSignal (size_t (2 * n), unsigned (n));
    for (const bool inverse : { false, true })
    {
        const auto expected = bitsOf (stagesOneAfterAnother (x, tables, inverse));
        EXPECT_EQ (bitsOf (runDirect (tables, x, inverse, 0, 0).result), expected) << "inverse " << inverse;
        if (n >= 32)
        {
            EXPECT_EQ (bitsOf (runBlock (tables, bitReversed (x), inverse, 0, 1).result), expected) << "inverse " << inverse;
        }
    }
}

TEST_P (SseRadix4, MatchesFftw)
{
    const int n = GetParam();
    const Radix4Tables tables (n);
    const auto x = FftTest::randomSignal (size_t (2 * n), unsigned (n + 3));
    for (const bool inverse : { false, true })
    {
        const auto result = runDirect (tables, x, inverse, 0, 0).result;
        EXPECT_LE (FftTest::relativeRmsError (result.data(), complexReference (x, inverse ? 1 : -1)), 2e-6) << "inverse " << inverse;
        EXPECT_LE (FftTest::maxErrorOverPeak (result.data(), complexReference (x, inverse ? 1 : -1)), 1e-6) << "inverse " << inverse;
    }
}

// In place the stages run in the work area; out of place into a 16-byte aligned destination
// they run in the destination and leave the work area alone; a destination or source 8 bytes
// off a boundary gives the same bits.
TEST_P (SseRadix4, WorkAreaAndPlacement)
{
    const int n = GetParam();
    const Radix4Tables tables (n);
    const auto x = FftTest::randomSignal (size_t (2 * n), unsigned (n + 5));
    for (const bool inverse : { false, true })
    {
        const auto aligned = runDirect (tables, x, inverse, 0, 16);
        EXPECT_TRUE (aligned.workUntouched) << "inverse " << inverse;
        const auto expected = bitsOf (aligned.result);
        const auto inPlace = runDirect (tables, x, inverse, 0, -1);
        EXPECT_FALSE (inPlace.workUntouched) << "inverse " << inverse;
        EXPECT_EQ (bitsOf (inPlace.result), expected) << "in place, inverse " << inverse;
        const auto dstOff = runDirect (tables, x, inverse, 0, 8);
        EXPECT_FALSE (dstOff.workUntouched) << "inverse " << inverse;
        EXPECT_EQ (bitsOf (dstOff.result), expected) << "dst 8 off, inverse " << inverse;
        EXPECT_EQ (bitsOf (runDirect (tables, x, inverse, 8, 16).result), expected) << "src 8 off, inverse " << inverse;
        EXPECT_EQ (bitsOf (runDirect (tables, x, inverse, 4, 12).result), expected) << "src 4, dst 12 off, inverse " << inverse;
    }
}

// Output-order flag 0 leaves the flag-1 result in split quads; aligned data holds the stages
// itself, data 8 bytes off goes through the work area with the same bits.
TEST (SseClassesRadix4, BlockKernelOutputOrdersAndPlacement)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSSE3);
    for (const int n : { 32, 64, 2048, 4096, 8192, 32768 })
    {
        const Radix4Tables tables (n);
        const auto reversed = bitReversed (FftTest::randomSignal (size_t (2 * n), unsigned (n + 9)));
        for (const bool inverse : { false, true })
        {
            const auto where = std::to_string (n) + (inverse ? " inverse" : " forward");
            const auto interleaved = runBlock (tables, reversed, inverse, 0, 1);
            EXPECT_TRUE (interleaved.workUntouched) << where;
            const auto quads = runBlock (tables, reversed, inverse, 0, 0);
            EXPECT_TRUE (quads.workUntouched) << where;
            EXPECT_EQ (bitsOf (quads.result), bitsOf (splitQuads (interleaved.result))) << where;
            for (const int interleave : { 0, 1 })
            {
                const auto off = runBlock (tables, reversed, inverse, 8, interleave);
                EXPECT_FALSE (off.workUntouched) << where;
                EXPECT_EQ (bitsOf (off.result), bitsOf (interleave == 1 ? interleaved.result : quads.result))
                    << where << ", 8 off, flag " << interleave;
            }
        }
    }
}

// 16 and 32 (the first stage straight into the closing stage), the longest unblocked length and
// the first blocked ones, the Atom order-16 length and the longest direct length.
INSTANTIATE_TEST_SUITE_P (Lengths, SseRadix4, testing::Values (16, 32, 64, 128, 2048, 4096, 8192, 32768, 131072),
                          [] (const auto& info) { return std::to_string (info.param); });

//==============================================================================
// Split steps

namespace
{
struct SplitSteps
{
    ProcessorClass processorClass;
    void (*forward) (float*, int, int, const float*);
    void (*inverse) (const float*, float*, int, int, const float*);
    float* (*buildForward) (int, const float*, int, float*);
    float* (*buildInverse) (int, const float*, int, float*);
    int firstTwoLevelOrder;
};

const SplitSteps splitSteps[] = {
    { ProcessorClassSSSE3, realSplitForward_SSSE3, realSplitInverse_SSSE3, buildSplitTwiddlesForward_SSSE3,
      buildSplitTwiddlesInverse_SSSE3, ssse3FirstTwoLevelSplitOrder },
    { ProcessorClassAtom, realSplitForward_Atom, realSplitInverse_Atom, buildSplitTwiddlesForward_Atom,
      buildSplitTwiddlesInverse_Atom, atomFirstTwoLevelSplitOrder },
    { ProcessorClassSSE41, realSplitForward_SSE41, realSplitInverse_SSE41, buildSplitTwiddlesForward_SSE41,
      buildSplitTwiddlesInverse_SSE41, sse41FirstTwoLevelSplitOrder },
};

void PrintTo (const SplitSteps& steps, std::ostream* os) { *os << FftTest::classTestName (steps.processorClass); }

// A class's split tables of an order, and its steps on copies of the data.
struct SplitRun
{
    const SplitSteps& steps;
    int order;
    SineSource sine;
    std::vector<float> forwardTable, inverseTable;

    SplitRun (const SplitSteps& s, int realOrder)
        : steps (s), order (realOrder), sine (realOrder), forwardTable (tableFloats()), inverseTable (tableFloats())
    {
        steps.buildForward (order, sine.table, sine.order, alignUp64 (forwardTable.data()));
        steps.buildInverse (order, sine.table, sine.order, alignUp64 (inverseTable.data()));
    }

    size_t tableFloats() const { return size_t (2 * (int64_t (1) << order) / 4 + 64); }
    int halfLength() const { return 1 << (order - 1); }

    // At a byte offset from a 64-byte boundary.
    std::vector<float> forward (const std::vector<float>& z, size_t offset = 0) const
    {
        GuardedBuffer data (z.size() * 4, offset);
        std::copy (z.begin(), z.end(), data.floats());
        steps.forward (data.floats(), halfLength(), 1, alignUp64 (forwardTable.data()));
        EXPECT_TRUE (data.guardsIntact());
        return { data.floats(), data.floats() + z.size() };
    }

    std::vector<float> inverse (const std::vector<float>& x, size_t srcOffset = 0, int dstOffset = 4) const
    {
        GuardedBuffer src (x.size() * 4, srcOffset), dst (x.size() * 4, dstOffset < 0 ? 0 : size_t (dstOffset));
        std::copy (x.begin(), x.end(), src.floats());
        float* out = dstOffset < 0 ? src.floats() : dst.floats();
        if (dstOffset >= 0)
            std::fill (out, out + x.size(), std::numeric_limits<float>::quiet_NaN());
        steps.inverse (src.floats(), out, halfLength(), -1, alignUp64 (inverseTable.data()));
        EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact());
        return { out, out + x.size() };
    }
};

// The unscaled split in double: X[k] = E + W^k O with E = (Z[k] + conj Z[m])/2,
// O = -i (Z[k] - conj Z[m])/2; the inverse 2 Z[k] = (X[k] + conj X[m]) + i conj(W^k) (X[k] - conj X[m]).
std::vector<double> referenceSplit (const std::vector<float>& data, bool inverse)
{
    const int64_t h = int64_t (data.size() / 2);
    std::vector<double> out (data.begin(), data.end());
    for (int64_t k = 1; k < h; ++k)
    {
        const Complex f (data[size_t (2 * k)], data[size_t (2 * k + 1)]);
        const Complex b (data[size_t (2 * (h - k))], data[size_t (2 * (h - k) + 1)]);
        const Complex w = std::polar (1.0, -3.141592653589793238 * double (k) / double (h));
        const Complex result = inverse ? (f + std::conj (b)) + Complex (0, 1) * std::conj (w) * (f - std::conj (b))
                                       : 0.5 * (f + std::conj (b)) + w * Complex (0, -0.5) * (f - std::conj (b));
        out[size_t (2 * k)] = result.real();
        out[size_t (2 * k + 1)] = result.imag();
    }
    return out;
}

class SseSplitSteps : public testing::TestWithParam<SplitSteps>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
};
} // namespace

// In the single regime the three classes run the baseline's operations: its bits, from the
// class's own tables. Order 5 takes two steps of four pairs.
TEST_P (SseSplitSteps, SingleRegimeGivesTheBaselineBits)
{
    for (const int order : { 5, 6, 9, 12, 17 })
    {
        const SplitRun run (GetParam(), order);
        const SineSource sine (order);
        std::vector<float> forwardTable (run.tableFloats()), inverseTable (run.tableFloats());
        buildSplitTwiddlesForward (order, sine.table, sine.order, alignUp64 (forwardTable.data()));
        buildSplitTwiddlesInverse (order, sine.table, sine.order, alignUp64 (inverseTable.data()));

        const auto z = FftTest::randomSignal (size_t (1) << order, unsigned (order));
        auto baseline = z;
        realSplitForward_SSE2 (baseline.data(), run.halfLength(), 1, alignUp64 (forwardTable.data()));
        EXPECT_EQ (bitsOf (run.forward (z)), bitsOf (baseline)) << "forward, order " << order;
        std::vector<float> baselineInverse (z.size());
        realSplitInverse_SSE2 (z.data(), baselineInverse.data(), run.halfLength(), -1, alignUp64 (inverseTable.data()));
        auto inverse = run.inverse (z);
        inverse[0] = baselineInverse[0] = 0.0f; // the caller's value
        inverse[1] = baselineInverse[1] = 0.0f;
        EXPECT_EQ (bitsOf (inverse), bitsOf (baselineInverse)) << "inverse, order " << order;
    }
}

// The first complex value is neither read nor written; in the single regime the middle value
// meets the entries (0, 0) and (0, -1) and becomes conj Z[N/4], and twice conj X[N/4].
TEST_P (SseSplitSteps, FirstValueUntouchedAndMiddleValueExact)
{
    const int order = 5;
    const SplitRun run (GetParam(), order);
    auto z = FftTest::randomSignal (size_t (1) << order, 7);
    z[0] = std::numeric_limits<float>::quiet_NaN();
    z[1] = std::numeric_limits<float>::infinity();
    const auto forward = run.forward (z);
    const auto inverse = run.inverse (z);
    for (const auto* result : { &forward, &inverse })
        for (size_t i = 2; i < z.size(); ++i)
            ASSERT_TRUE (std::isfinite ((*result)[i])) << "value " << i / 2 << " read the first value";
    EXPECT_EQ (bitsOf (forward.data(), 2), bitsOf (z.data(), 2));
    EXPECT_TRUE (std::isnan (inverse[0]) && std::isnan (inverse[1])) << "the destination's first value is the caller's";
    const size_t middle = size_t (1) << (order - 1);
    EXPECT_EQ (forward[middle], z[middle]);
    EXPECT_EQ (forward[middle + 1], -z[middle + 1]);
    EXPECT_EQ (inverse[middle], 2 * z[middle]);
    EXPECT_EQ (inverse[middle + 1], -2 * z[middle + 1]);
}

// src == dst, and data off the 16-byte boundaries, give the bits of separate aligned arrays.
TEST_P (SseSplitSteps, PlacementChangesNoBit)
{
    for (const int order : { 5, 8, GetParam().firstTwoLevelOrder })
    {
        const SplitRun run (GetParam(), order);
        const auto z = FftTest::randomSignal (size_t (1) << order, unsigned (order + 11));
        // The destination's first value is the caller's.
        const auto inverseAt = [&run, &z] (size_t srcOffset, int dstOffset) {
            auto result = run.inverse (z, srcOffset, dstOffset);
            result[0] = result[1] = 0.0f;
            return bitsOf (result);
        };
        const auto forward = bitsOf (run.forward (z));
        const auto inverse = inverseAt (0, 0);
        EXPECT_EQ (inverseAt (0, -1), inverse) << "in place, order " << order;
        for (const size_t offset : { 4u, 8u, 12u })
        {
            EXPECT_EQ (bitsOf (run.forward (z, offset)), forward) << "offset " << offset << ", order " << order;
            EXPECT_EQ (inverseAt (offset, int (16 - offset)), inverse) << "offset " << offset << ", order " << order;
            EXPECT_EQ (inverseAt (offset, -1), inverse) << "in place at " << offset << ", order " << order;
        }
    }
}

// Both regimes against the formulas in double, the two-level one from the class's first
// two-level order on.
TEST_P (SseSplitSteps, BothRegimesMatchTheFormulas)
{
    const int first = GetParam().firstTwoLevelOrder;
    for (const int order : { first - 1, first, first + 1 })
    {
        const SplitRun run (GetParam(), order);
        const auto z = FftTest::randomSignal (size_t (1) << order, unsigned (order + 13));
        auto forward = run.forward (z), inverse = run.inverse (z);
        inverse[0] = z[0], inverse[1] = z[1];
        EXPECT_LE (FftTest::relativeRmsError (forward.data(), referenceSplit (z, false)), 3e-7) << "order " << order;
        EXPECT_LE (FftTest::relativeRmsError (inverse.data(), referenceSplit (z, true)), 3e-7) << "order " << order;
    }
}

INSTANTIATE_TEST_SUITE_P (Classes, SseSplitSteps, testing::ValuesIn (splitSteps),
                          [] (const auto& info) { return FftTest::classTestName (info.param.processorClass); });

// Where both are two-level (from order 19), the SSSE3 and Atom steps compute the same values
// from their differently arranged tables.
TEST (SseClassesSplitSteps, TwoLevelAtomStepsGiveTheSsse3Bits)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    for (const int order : { 19, 20 })
    {
        const SplitRun ssse3 (splitSteps[0], order), atom (splitSteps[1], order);
        const auto z = FftTest::randomSignal (size_t (1) << order, unsigned (order));
        EXPECT_EQ (bitsOf (atom.forward (z)), bitsOf (ssse3.forward (z))) << "order " << order;
        EXPECT_EQ (bitsOf (atom.inverse (z)), bitsOf (ssse3.inverse (z))) << "order " << order;
    }
}

//==============================================================================
// The Atom class's order 16

// Bit reversal in place or by copy, then the block kernel: the same bits either way, and FFTW's
// spectrum.
TEST (SseClassesAtomOrderSixteen, InPlaceAndOutOfPlaceGiveTheSameBits)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    const FftTest::ColumnRecord record (ProcessorClassAtom, 16, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto signal = FftTest::randomSignal (size_t (1) << 16, 16);
    for (const bool inverse : { false, true })
    {
        const auto outOfPlace = record.run (signal, inverse);
        auto inPlace = signal;
        const auto member = inverse ? record.column.members().inverse : record.column.members().forward;
        ASSERT_EQ (member (inPlace.data(), inPlace.data(), record.spec, record.work->bytes()), FftStatusOk);
        EXPECT_EQ (bitsOf (inPlace), bitsOf (outOfPlace)) << "inverse " << inverse;
        const auto reference = inverse ? FftTest::referencePackedInverse (signal.data(), signal.size())
                                       : FftTest::referencePackedSpectrum (signal.data(), signal.size());
        EXPECT_LE (FftTest::relativeRmsError (outOfPlace.data(), reference), 2e-6) << "inverse " << inverse;
        EXPECT_LE (FftTest::maxErrorOverPeak (outOfPlace.data(), reference), 1e-6) << "inverse " << inverse;
    }
    EXPECT_TRUE (record.guardsIntact());
}
