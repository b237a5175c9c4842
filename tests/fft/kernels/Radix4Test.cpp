// The radix-4 band: its set-up tables, the natural-order complex kernels and the block
// kernels that take bit-reversed data.

#include "FftTestSupport.h"

#include "fft/Align.h"
#include "fft/kernels/Radix4Kernels.h"
#include "fft/tables/Radix4Tables.h"
#include "fft/tables/SineTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

constexpr double twoPi = 6.283185307179586476925286766559;

int log2Of (int n)
{
    int h = 0;
    while ((1 << h) < n)
        ++h;
    return h;
}

// The sine source the set-up uses for half-order h: the static table up to real
// order 10, a built table of the real order above it.
class SineSource
{
public:
    explicit SineSource (int h)
        : order (h + 1),
          built (order > quarterWaveSineOrder ? ((size_t (1) << order) / 4 + 1) * sizeof (float) : 0)
    {
        if (order > quarterWaveSineOrder)
            buildSineTable (order, built.floats());
    }

    const float* table() { return order > quarterWaveSineOrder ? built.floats() : quarterWaveSineTable; }
    int sineOrder() const { return order > quarterWaveSineOrder ? order : quarterWaveSineOrder; }

private:
    int order;
    GuardedBuffer built;
};

//==============================================================================
// Bit-reversal table

int reverseBits (int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

TEST (Radix4Tables, BitReversalTableOfHalfOrderSixIsTheDocumentedSequence)
{
    const int expected[] = { 0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30, 0 };
    // Placed 4 bytes past a boundary: the table needs only 4-byte alignment.
    GuardedBuffer buffer (sizeof expected, 4);
    auto* out = reinterpret_cast<int32_t*> (buffer.bytes());
    std::memset (out, 0x5A, sizeof expected);

    EXPECT_EQ (buildBitReversalTable (6, out), alignUp64 (out + 17));
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ (out[i], expected[i]) << "entry " << i;
    EXPECT_TRUE (buffer.guardsIntact());
}

TEST (Radix4Tables, BitReversalTableHoldsTwiceTheReversedIndexThenATerminator)
{
    for (int h : { 2, 3, 7, 14 })
    {
        SCOPED_TRACE ("h = " + std::to_string (h));
        const int count = 1 << (h - 2);
        GuardedBuffer buffer ((count + 1) * sizeof (int32_t));
        auto* out = reinterpret_cast<int32_t*> (buffer.bytes());
        std::memset (out, 0x5A, buffer.sizeInBytes());

        EXPECT_EQ (buildBitReversalTable (h, out), alignUp64 (out + count + 1));
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (out[i], 2 * reverseBits (i, h - 2)) << "entry " << i;
        EXPECT_EQ (out[count], 0);
        EXPECT_TRUE (buffer.guardsIntact());
    }
}

TEST (Radix4Tables, BitReversalTableBelowHalfOrderTwoWritesNothing)
{
    int32_t out[2] = { 7, 7 };
    for (int h : { 0, 1 })
        EXPECT_EQ (buildBitReversalTable (h, out), out);
    EXPECT_EQ (out[0], 7);
    EXPECT_EQ (out[1], 7);
}

//==============================================================================
// Radix-4 twiddles

// One table float, read by hand from the sine table: value = sign * S[index].
struct TwiddleSpot
{
    int offset; // float index in the twiddle table
    int index;
    float sign;
};

struct TwiddleCase
{
    const char* name;
    int h;
    std::vector<TwiddleSpot> spots;
};

// Float index of (k, multiple m, part 0 = cos / 1 = -sin) in the block starting at blockStart.
constexpr int at (int blockStart, int k, int m, int part) { return blockStart + 24 * (k / 4) + 8 * (m - 1) + 4 * part + k % 4; }

// Expected values: cos(2 pi a/f) = S[step (f/4 - a)], sin(2 pi a/f) = S[step a] in the
// first quarter, mirrored beyond it; step = 2^(sineOrder - log2 f).
const TwiddleCase twiddleCases[] = {
    { "h6", 6,
      { // f = 16 at 0, step 64
        { at (0, 0, 1, 0), 256, 1.0f },
        { at (0, 1, 1, 0), 192, 1.0f },      // cos(2 pi/16)
        { at (0, 1, 1, 1), 64, -1.0f },      // -sin(2 pi/16)
        { at (0, 2, 2, 0), 0, 1.0f },        // cos(pi/2) = +0
        { at (0, 2, 2, 1), 256, -1.0f },     // -sin(pi/2)
        { at (0, 3, 3, 0), 192, -1.0f },     // cos(2 pi 9/16) = -cos(2 pi/16)
        { at (0, 3, 3, 1), 64, 1.0f },       // -sin(2 pi 9/16) = sin(2 pi/16)
        // f = 64 at 24, step 16
        { at (24, 5, 2, 0), 96, 1.0f },      // a = 10
        { at (24, 5, 2, 1), 160, -1.0f },
        { at (24, 9, 2, 0), 32, -1.0f },     // a = 18: cos = -sin(2 pi 2/64)
        { at (24, 9, 2, 1), 224, -1.0f },    //         sin = sin(2 pi 14/64)
        { at (24, 11, 3, 0), 240, -1.0f },   // a = 33: cos = -cos(2 pi/64)
        { at (24, 11, 3, 1), 16, 1.0f } } }, //         -sin = sin(2 pi/64)
    { "h7", 7,
      { // f = 32 at 0, step 32
        { at (0, 7, 3, 0), 96, -1.0f },      // a = 21
        { at (0, 7, 3, 1), 160, 1.0f },
        { at (0, 6, 1, 0), 64, 1.0f },       // a = 6
        // f = 128 at 48, step 8
        { at (48, 20, 2, 0), 64, -1.0f },    // a = 40
        { at (48, 20, 2, 1), 192, -1.0f },
        { at (48, 31, 3, 0), 24, -1.0f },    // a = 93
        { at (48, 31, 3, 1), 232, 1.0f } } },
    { "h12", 12,
      { // blocks f = 16, 64, 256, 1024, 4096 at 0, 24, 120, 504, 2040; sine order 13
        { at (120, 50, 1, 0), 448, 1.0f },   // f = 256, step 32, a = 50
        { at (120, 50, 1, 1), 1600, -1.0f },
        { at (2040, 700, 2, 0), 752, -1.0f },   // f = 4096, step 2, a = 1400
        { at (2040, 700, 2, 1), 1296, -1.0f },
        { at (2040, 1000, 3, 0), 144, -1.0f },  // a = 3000
        { at (2040, 1000, 3, 1), 1904, 1.0f } } },
};

class Radix4Twiddles : public testing::TestWithParam<TwiddleCase>
{
};

TEST_P (Radix4Twiddles, EntriesAreReadFromTheSineTable)
{
    const auto& row = GetParam();
    SineSource sine (row.h);
    GuardedBuffer buffer (size_t (8) << row.h);

    EXPECT_EQ (buildRadix4Twiddles (row.h, sine.table(), sine.sineOrder(), buffer.floats()),
               buffer.floats() + (2 << row.h));
    for (const auto& spot : row.spots)
        EXPECT_EQ (FftTest::floatBits (buffer.floats()[spot.offset]),
                   FftTest::floatBits (spot.sign * sine.table()[spot.index]))
            << "float " << spot.offset;
    EXPECT_TRUE (buffer.guardsIntact());
}

// Walks every block in the order of the passes and compares with double cos and sin.
TEST_P (Radix4Twiddles, AllBlocksMatchCosineAndSineWithPositiveZeros)
{
    const int h = GetParam().h;
    SineSource sine (h);
    GuardedBuffer buffer (size_t (8) << h);
    buildRadix4Twiddles (h, sine.table(), sine.sineOrder(), buffer.floats());

    const float* table = buffer.floats();
    int blockStart = 0;
    for (int f = (h % 2 == 0) ? 16 : 32; f <= (1 << h); blockStart += 3 * f / 2, f *= 4)
        for (int k = 0; k < f / 4; ++k)
            for (int m = 1; m <= 3; ++m)
            {
                SCOPED_TRACE ("f " + std::to_string (f) + " k " + std::to_string (k) + " m " + std::to_string (m));
                const float c = table[at (blockStart, k, m, 0)], minusS = table[at (blockStart, k, m, 1)];
                const double angle = twoPi * m * k / f;
                ASSERT_NEAR (c, std::cos (angle), 1e-7);
                ASSERT_NEAR (minusS, -std::sin (angle), 1e-7);
                ASSERT_FALSE (std::signbit (c) && c == 0.0f);
                ASSERT_FALSE (std::signbit (minusS) && minusS == 0.0f);
            }
}

INSTANTIATE_TEST_SUITE_P (Radix4HalfOrders, Radix4Twiddles, testing::ValuesIn (twiddleCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Radix4Tables, TwiddlesOfEightPointsWriteNothing)
{
    GuardedBuffer buffer (64);
    std::memset (buffer.bytes(), 0x5A, 64);
    EXPECT_EQ (buildRadix4Twiddles (3, quarterWaveSineTable, quarterWaveSineOrder, buffer.floats()),
               buffer.floats() + 16);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.bytes()[i], 0x5A);
}

//==============================================================================
// Kernels

using Kernel = void (*) (const float*, float*, int, const float*, const int32_t*, float*);

struct Direction
{
    const char* name;
    Kernel kernel;
    int sign; // of the exponent
};

const Direction directions[] = { { "forward", cfftRadix4Forward_SSE2, -1 },
                                 { "inverse", cfftRadix4Inverse_SSE2, +1 } };

// The tables and the work buffer of one length, each fenced to exactly its room.
class Radix4Setup
{
public:
    explicit Radix4Setup (int n)
        : n (n),
          h (log2Of (n)),
          sine (h),
          twiddles (size_t (8) * n),
          table ((size_t (n) / 4 + 1) * sizeof (int32_t)),
          work (size_t (8) * n)
    {
        buildRadix4Twiddles (h, sine.table(), sine.sineOrder(), twiddles.floats());
        buildBitReversalTable (h, reinterpret_cast<int32_t*> (table.bytes()));
    }

    // Runs the kernel on x with src and dst `srcOffset` and `dstOffset` bytes past a
    // 64-byte boundary (one buffer at srcOffset when in place). Checks every guard
    // and, out of place, that the source is unchanged.
    std::vector<float> run (const Direction& direction, const std::vector<float>& x, size_t srcOffset,
                            size_t dstOffset, bool inPlace)
    {
        const size_t bytes = x.size() * sizeof (float);
        GuardedBuffer src (bytes, srcOffset), dst (bytes, dstOffset);
        std::memcpy (src.bytes(), x.data(), bytes);
        float* out = inPlace ? src.floats() : dst.floats();

        direction.kernel (src.floats(), out, n, twiddles.floats(), reinterpret_cast<const int32_t*> (table.bytes()),
                          work.floats());

        EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact() && work.guardsIntact() && twiddles.guardsIntact()
                     && table.guardsIntact());
        if (! inPlace)
        {
            EXPECT_EQ (std::memcmp (src.bytes(), x.data(), bytes), 0) << "source changed";
        }
        return std::vector<float> (out, out + x.size());
    }

    GuardedBuffer& workBuffer() { return work; }
    const float* twiddleTable() { return twiddles.floats(); }

private:
    int n, h;
    SineSource sine;
    GuardedBuffer twiddles, table, work;
};

bool bitIdentical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

class Radix4Kernel : public testing::TestWithParam<int>
{
protected:
    int n = GetParam();
    Radix4Setup setup { n };
    std::vector<float> x = FftTest::randomSignal (2 * n, 1000u + (unsigned) n);
};

TEST_P (Radix4Kernel, MatchesTheDoubleDft)
{
    std::vector<FftTest::Complex> input (n);
    for (int i = 0; i < n; ++i)
        input[i] = { x[2 * i], x[2 * i + 1] };

    for (const auto& direction : directions)
    {
        SCOPED_TRACE (direction.name);
        const auto want = FftTest::referenceComplexDft (input, direction.sign);
        std::vector<double> wantFloats (2 * n);
        for (int i = 0; i < n; ++i)
        {
            wantFloats[2 * i] = want[i].real();
            wantFloats[2 * i + 1] = want[i].imag();
        }
        const auto got = setup.run (direction, x, 0, 0, false);
        EXPECT_LE (FftTest::relativeRmsError (got.data(), wantFloats), 2e-6);
    }
}

TEST_P (Radix4Kernel, InPlaceAndMisalignedRunsGiveTheAlignedResultBitForBit)
{
    struct Placement
    {
        size_t srcOffset, dstOffset;
        bool inPlace;
    };
    const Placement placements[] = { { 0, 0, true }, { 4, 0, true },  { 8, 0, true },  { 4, 0, false },
                                     { 8, 0, false }, { 0, 4, false }, { 0, 8, false }, { 4, 8, false } };

    for (const auto& direction : directions)
    {
        const auto aligned = setup.run (direction, x, 0, 0, false);
        for (const auto& placement : placements)
        {
            SCOPED_TRACE (std::string (direction.name) + " src +" + std::to_string (placement.srcOffset) + " dst +"
                          + std::to_string (placement.dstOffset) + (placement.inPlace ? " in place" : ""));
            EXPECT_TRUE (bitIdentical (setup.run (direction, x, placement.srcOffset, placement.dstOffset,
                                                  placement.inPlace),
                                       aligned));
        }
    }
}

TEST_P (Radix4Kernel, AlignedOutOfPlaceRunLeavesTheWorkBufferUntouched)
{
    auto& work = setup.workBuffer();
    // All-ones bytes are NaNs: a read of the work buffer would also spoil the result.
    std::memset (work.bytes(), 0xFF, work.sizeInBytes());
    const std::vector<uint8_t> pattern (work.sizeInBytes(), 0xFF);

    for (const auto& direction : directions)
    {
        SCOPED_TRACE (direction.name);
        const auto got = setup.run (direction, x, 4, 0, false);
        EXPECT_EQ (std::memcmp (work.bytes(), pattern.data(), pattern.size()), 0);
        for (float value : got)
            ASSERT_TRUE (std::isfinite (value));
    }
}

TEST_P (Radix4Kernel, InverseOfForwardIsNTimesTheInput)
{
    const auto spectrum = setup.run (directions[0], x, 0, 0, false);
    const auto back = setup.run (directions[1], spectrum, 0, 0, true);
    const std::vector<double> want (x.begin(), x.end());
    EXPECT_LE (FftTest::relativeRmsError (back.data(), want, n), 2e-6);
}

// An impulse at element 1 comes out as W8^k, the shared eighth-root constants, whose
// sqrt(1/2) is 0x3F3504F4 (one unit above the nearest float).
TEST (Radix4Kernels, EightPointImpulseGivesTheEighthRootConstants)
{
    for (const auto& direction : directions)
    {
        SCOPED_TRACE (direction.name);
        float x[16] = {}, y[16];
        x[2] = 1.0f;
        direction.kernel (x, y, 8, nullptr, nullptr, nullptr);
        const uint32_t imagSign = direction.sign < 0 ? 0x80000000u : 0u;
        EXPECT_EQ (FftTest::floatBits (y[2]), 0x3F3504F4u);
        EXPECT_EQ (FftTest::floatBits (y[3]), 0x3F3504F4u | imagSign);
        EXPECT_EQ (FftTest::floatBits (y[6]), 0xBF3504F4u);
        EXPECT_EQ (FftTest::floatBits (y[7]), 0x3F3504F4u | imagSign);
    }
}

// Every length the kernels serve, plus the small ones that skip the middle passes.
INSTANTIATE_TEST_SUITE_P (Radix4Lengths, Radix4Kernel,
                          testing::Values (8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384),
                          [] (const auto& info) { return "n" + std::to_string (info.param); });

//==============================================================================
// Block kernels: the transform of data already in bit-reversed order, in place

using BlockKernel = void (*) (float*, int, const float*, float*, int);

struct BlockDirection
{
    const char* name;
    Direction natural;
    BlockKernel block;
};

const BlockDirection blockDirections[] = { { "forward", directions[0], cfftRadix4ForwardBlock_SSE2 },
                                           { "inverse", directions[1], cfftRadix4InverseBlock_SSE2 } };

// Element i of the result is element rev(i) of x.
std::vector<float> bitReversed (const std::vector<float>& x, int n)
{
    std::vector<float> reversed (x.size());
    for (int i = 0; i < n; ++i)
    {
        const int from = reverseBits (i, log2Of (n));
        reversed[2 * i] = x[2 * from];
        reversed[2 * i + 1] = x[2 * from + 1];
    }
    return reversed;
}

// Groups of four elements as four real parts, then four imaginary parts.
std::vector<float> quadSplit (const std::vector<float>& interleaved)
{
    std::vector<float> quads (interleaved.size());
    for (size_t group = 0; group < interleaved.size(); group += 8)
        for (size_t lane = 0; lane < 4; ++lane)
        {
            quads[group + lane] = interleaved[group + 2 * lane];
            quads[group + 4 + lane] = interleaved[group + 2 * lane + 1];
        }
    return quads;
}

class Radix4BlockKernel : public testing::TestWithParam<int>
{
protected:
    // The block kernel on bit-reversed x, `offset` bytes past a 64-byte boundary.
    std::vector<float> runBlock (const BlockDirection& direction, size_t offset, int interleaveOutput)
    {
        const auto input = bitReversed (x, n);
        GuardedBuffer data (input.size() * sizeof (float), offset);
        std::memcpy (data.bytes(), input.data(), input.size() * sizeof (float));
        direction.block (data.floats(), n, setup.twiddleTable(), setup.workBuffer().floats(), interleaveOutput);
        EXPECT_TRUE (data.guardsIntact() && setup.workBuffer().guardsIntact());
        return std::vector<float> (data.floats(), data.floats() + input.size());
    }

    int n = GetParam();
    Radix4Setup setup { n };
    std::vector<float> x = FftTest::randomSignal (2 * size_t (n), 2000u + (unsigned) n);
};

TEST_P (Radix4BlockKernel, InterleavedResultIsTheNaturalOrderKernelsBitForBit)
{
    for (const auto& direction : blockDirections)
    {
        const auto natural = setup.run (direction.natural, x, 0, 0, false);
        for (const size_t offset : { 0u, 4u, 8u })
        {
            SCOPED_TRACE (std::string (direction.name) + " +" + std::to_string (offset));
            EXPECT_TRUE (bitIdentical (runBlock (direction, offset, 1), natural));
        }
    }
}

TEST_P (Radix4BlockKernel, QuadSplitResultHoldsTheSameValues)
{
    for (const auto& direction : blockDirections)
    {
        const auto natural = quadSplit (setup.run (direction.natural, x, 0, 0, false));
        for (const size_t offset : { 0u, 4u, 8u })
        {
            SCOPED_TRACE (std::string (direction.name) + " +" + std::to_string (offset));
            EXPECT_TRUE (bitIdentical (runBlock (direction, offset, 0), natural));
        }
    }
}

TEST_P (Radix4BlockKernel, AlignedDataLeavesTheWorkAreaUntouched)
{
    auto& work = setup.workBuffer();
    std::memset (work.bytes(), 0xFF, work.sizeInBytes()); // NaNs, should anything read them
    const std::vector<uint8_t> pattern (work.sizeInBytes(), 0xFF);
    for (const auto& direction : blockDirections)
        for (const int interleaveOutput : { 0, 1 })
        {
            SCOPED_TRACE (std::string (direction.name) + " interleave " + std::to_string (interleaveOutput));
            for (const float value : runBlock (direction, 0, interleaveOutput))
                ASSERT_TRUE (std::isfinite (value));
            EXPECT_EQ (std::memcmp (work.bytes(), pattern.data(), pattern.size()), 0);
        }
}

// The smallest lengths of both forms, the 16-point first pass of the natural kernel
// (16384), the leaves of the tiled path (4096 .. 32768) and order 16's 32768.
INSTANTIATE_TEST_SUITE_P (Radix4Lengths, Radix4BlockKernel, testing::Values (32, 64, 128, 256, 4096, 8192, 16384, 32768),
                          [] (const auto& info) { return "n" + std::to_string (info.param); });

} // namespace
