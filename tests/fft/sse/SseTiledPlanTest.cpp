// The tiled path's set-up tables of the SSSE3, SSE4.1 and Atom classes (orders 17 or 19 to 25
// here; 26 to 29 in the huge-order program): where each table lies, the whole-array or block
// bit-reversal table, the radix-4 twiddles of the innermost blocks, the level tables in the
// order the tile passes read them, and the work size; then the in-tile reversal of the Atom
// class's 1024-value tiles and its tile passes against the SSSE3 ones.

#include "fft/Align.h"
#include "fft/large/LargeFft.h"
#include "fft/sse/large/SseLargeFft.h"
#include "fft/sse/tables/SseTables.h"
#include "NamedRows.h"
#include "SseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::ColumnRecord;
using FftTest::GuardedBuffer;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

int64_t reverseBits (int64_t value, int bits)
{
    int64_t reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

struct Level
{
    int g, s, t; // half-order, split order, tile order; g = 0: no level
};

struct PlanRow
{
    const char* name;
    ProcessorClass processorClass;
    int order;
    int tileOrder; // of the block bit-reversal table; 0: the whole-array table
    int blockOrder; // d, the innermost blocks
    Level outer, inner;
    int32_t workBytes;
};

// Values from the classes' plan tables: SSSE3 and SSE4.1 differ at half-order 20.
const PlanRow planRows[] = {
    { "Ssse3Order19", ProcessorClassSSSE3, 19, 0, 14, { 18, 4, 10 }, {}, 131072 },
    { "Ssse3Order20", ProcessorClassSSSE3, 20, 6, 15, { 19, 4, 10 }, {}, 262144 },
    { "Ssse3Order21", ProcessorClassSSSE3, 21, 6, 14, { 20, 6, 12 }, {}, 131072 },
    { "Ssse3Order22", ProcessorClassSSSE3, 22, 6, 13, { 21, 8, 14 }, {}, 131072 },
    { "Ssse3Order25", ProcessorClassSSSE3, 25, 6, 16, { 24, 8, 14 }, {}, 524288 },
    { "Sse41Order19", ProcessorClassSSE41, 19, 0, 14, { 18, 4, 10 }, {}, 131072 },
    { "Sse41Order21", ProcessorClassSSE41, 21, 6, 16, { 20, 4, 10 }, {}, 524288 },
    { "Sse41Order23", ProcessorClassSSE41, 23, 6, 14, { 22, 8, 14 }, {}, 131072 },
    { "AtomOrder17", ProcessorClassAtom, 17, 0, 12, { 16, 4, 10 }, {}, 32768 },
    { "AtomOrder18", ProcessorClassAtom, 18, 5, 13, { 17, 4, 10 }, {}, 65536 },
    { "AtomOrder20", ProcessorClassAtom, 20, 5, 15, { 19, 4, 10 }, {}, 262144 },
    { "AtomOrder21", ProcessorClassAtom, 21, 5, 14, { 20, 6, 14 }, {}, 131072 },
    { "AtomOrder22", ProcessorClassAtom, 22, 5, 15, { 21, 6, 14 }, {}, 262144 },
    { "AtomOrder24", ProcessorClassAtom, 24, 5, 15, { 23, 8, 14 }, {}, 262144 },
    { "AtomOrder25", ProcessorClassAtom, 25, 5, 12, { 24, 8, 14 }, { 16, 4, 10 }, 131072 },
};

int64_t power (int exponent) { return int64_t (1) << exponent; }

// Whole-array table: entry i = 2 rev(i) over h - 2 bits, then a 0.
void expectWholeArrayTable (const int32_t* table, int h)
{
    const int64_t entries = power (h - 2);
    for (int64_t i = 0; i < entries; ++i)
        ASSERT_EQ (table[i], 2 * reverseBits (i, h - 2)) << "entry " << i;
    EXPECT_EQ (table[entries], 0);
}

// Block table: tile entries rev(j) 2^t over h - 2t bits, then the in-tile part of a 2^(2t)
// tile: the pairs (4i, 4 rev(i)) of the (2t - 2)-bit reversal for i < rev(i) in increasing i,
// a 0, the self-reversed 4i in decreasing i, a final 0. Returns the words it spans.
int64_t expectBlockTable (const int32_t* table, int h, int t, int& pairs, int& selves)
{
    const int64_t tiles = power (h - 2 * t);
    for (int64_t j = 0; j < tiles; ++j)
        EXPECT_EQ (table[j], reverseBits (j, h - 2 * t) << t) << "tile entry " << j;
    const int32_t* inTile = table + tiles;
    const int groupBits = 2 * t - 2;
    const int64_t groups = power (groupBits);
    int64_t slot = 0;
    pairs = selves = 0;
    for (int64_t i = 1; i < groups; ++i)
        if (i < reverseBits (i, groupBits))
        {
            EXPECT_EQ (inTile[slot], 4 * i);
            EXPECT_EQ (inTile[slot + 1], 4 * reverseBits (i, groupBits));
            slot += 2;
            ++pairs;
        }
    EXPECT_EQ (inTile[slot], 0) << "end of the pairs";
    int64_t selfSlot = groups - 1;
    for (int64_t i = 1; i < groups; ++i)
        if (i == reverseBits (i, groupBits))
        {
            EXPECT_EQ (inTile[selfSlot--], 4 * i) << "self entry " << i;
            ++selves;
        }
    EXPECT_EQ (selfSlot, slot) << "the pairs' end mark meets the self entries";
    EXPECT_EQ (inTile[groups], 0) << "final 0";
    return tiles + groups + 1;
}

// A level table, value by value against cos and sin in double, for the given column groups:
// per pass p of length L = G 4^(p+1), per quad of positions x = r G + c q + 4o + i, four cos
// then four -sin of m x 2 pi/L for m = 1, 2, 3; the last pass only for r < 4^p / 2 and m = 1, 2.
void expectLevelTable (const float* table, Level level, const std::vector<int64_t>& columnGroups)
{
    const int64_t blockLength = power (level.g - level.s), columns = power (level.t - level.s);
    const int passes = level.s / 2;
    int64_t groupFloats = 0;
    for (int p = 0; p < passes; ++p)
        groupFloats += power (2 * p) * columns * (p == passes - 1 ? 2 : 6);
    for (const int64_t q : columnGroups)
    {
        const float* w = table + q * groupFloats;
        for (int p = 0; p < passes; ++p)
        {
            const bool last = p == passes - 1;
            const int64_t rows = last ? power (2 * p) / 2 : power (2 * p);
            const int multiples = last ? 2 : 3;
            const double length = double (blockLength << (2 * (p + 1)));
            for (int64_t r = 0; r < rows; ++r)
                for (int64_t quad = 0; quad < columns / 4; ++quad, w += 8 * multiples)
                    for (int m = 1; m <= multiples; ++m)
                        for (int i = 0; i < 4; ++i)
                        {
                            const int64_t x = r * blockLength + columns * q + 4 * quad + i;
                            const double angle = twoPi * double (m * x) / length;
                            const float c = w[8 * (m - 1) + i], s = w[8 * (m - 1) + 4 + i];
                            ASSERT_NEAR (c, std::cos (angle), 1e-7) << "group " << q << " pass " << p << " x " << x << " m " << m;
                            ASSERT_NEAR (s, -std::sin (angle), 1e-7) << "group " << q << " pass " << p << " x " << x << " m " << m;
                            ASSERT_FALSE (c == 0.0f && std::signbit (c));
                            ASSERT_FALSE (s == 0.0f && std::signbit (s));
                        }
        }
    }
}

// The first two and the last column groups of a level.
std::vector<int64_t> sampledGroups (Level level)
{
    const int64_t groups = power (level.g - level.s) / power (level.t - level.s);
    return { 0, 1, groups - 1 };
}

class SseTiledPlan : public testing::TestWithParam<PlanRow>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
};
} // namespace

TEST_P (SseTiledPlan, TablesLieAsPlannedAndHoldThePlannedValues)
{
    const auto& row = GetParam();
    const ColumnRecord record (row.processorClass, row.order, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    const int h = row.order - 1;
    ASSERT_EQ (spec.bitReversalTableOffset, 84u);
    int64_t words = power (h - 2) + 1;
    if (row.tileOrder == 0)
        expectWholeArrayTable (spec.bitReversalTable(), h);
    else
    {
        int pairs = 0, selves = 0;
        words = expectBlockTable (spec.bitReversalTable(), h, row.tileOrder, pairs, selves);
        EXPECT_EQ (pairs, row.tileOrder == 6 ? 496 : 120);
        EXPECT_EQ (selves, row.tileOrder == 6 ? 31 : 15);
    }

    // Radix-4 twiddles of the innermost blocks, as the class's builder writes them for 2^d.
    EXPECT_EQ (spec.twiddlesOffset, uint32_t (roundUp64 (84 + 4 * words)));
    const FftTest::SineSource sine (row.order);
    std::vector<float> radix4 (size_t (2 * power (row.blockOrder)) + 16);
    realFftClassDescription (row.processorClass).builders.radix4Twiddles (row.blockOrder, sine.table, sine.order, alignUp64 (radix4.data()));
    EXPECT_EQ (std::memcmp (spec.twiddles(), alignUp64 (radix4.data()), size_t (8 * power (row.blockOrder) - 32)), 0);

    // The level tables, the deeper one first, each 2^(g-1) * 8 bytes.
    uint32_t next = spec.twiddlesOffset + uint32_t (8 * power (row.blockOrder));
    if (row.inner.g != 0)
    {
        EXPECT_EQ (spec.levelTablesOffset[1], next);
        expectLevelTable (spec.levelTable (1), row.inner, sampledGroups (row.inner));
        next += uint32_t (8 * power (row.inner.g - 1));
    }
    else
        EXPECT_EQ (spec.levelTablesOffset[1], 0u);
    EXPECT_EQ (spec.levelTablesOffset[0], next);
    expectLevelTable (spec.levelTable (0), row.outer, sampledGroups (row.outer));
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, next + uint32_t (8 * power (row.outer.g - 1)));
    EXPECT_EQ (spec.workBufferBytes, row.workBytes);
    EXPECT_TRUE (record.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (Rows, SseTiledPlan, testing::ValuesIn (planRows), rowName);

// Order 19 in full: 256 column groups of 3584 bytes in a reserve of 2^20 bytes, of which the
// level table uses 7/8.
TEST (SseClassesTiledPlan, OrderNineteenLevelTableInFull)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSSE3);
    const ColumnRecord record (ProcessorClassSSSE3, 19, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    std::vector<int64_t> everyGroup (256);
    for (int64_t q = 0; q < 256; ++q)
        everyGroup[size_t (q)] = q;
    expectLevelTable (record.spec->levelTable (0), { 18, 4, 10 }, everyGroup);
    EXPECT_EQ (256 * 3584, 7 * (1 << 20) / 8);
    EXPECT_EQ (record.spec->splitTwiddlesForwardOffset - record.spec->levelTablesOffset[0], uint32_t (1 << 20));
}

// The Atom class reverses 1024-value tiles with the in-tile part of its own record: position p
// takes the value from rev10(p) (position 1 the one from 512), and twice gives the input back.
TEST (SseClassesTiledPlan, AtomInTileReversalOfATileOfThirtyTwoByThirtyTwo)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    const ColumnRecord record (ProcessorClassAtom, 18, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const int32_t* inTile = record.spec->bitReversalTable() + 128;
    const auto reverse = realFftClassDescription (ProcessorClassAtom).kernels.bitReverseBlock;
    GuardedBuffer tile (1024 * 8);
    for (int p = 0; p < 1024; ++p)
    {
        tile.floats()[2 * p] = float (p);
        tile.floats()[2 * p + 1] = float (-p);
    }
    reverse (tile.floats(), 1024, inTile);
    EXPECT_EQ (tile.floats()[2], 512.0f);
    for (int p = 0; p < 1024; ++p)
    {
        ASSERT_EQ (tile.floats()[2 * p], float (reverseBits (p, 10))) << "position " << p;
        ASSERT_EQ (tile.floats()[2 * p + 1], -float (reverseBits (p, 10))) << "position " << p;
    }
    reverse (tile.floats(), 1024, inTile);
    for (int p = 0; p < 1024; ++p)
        ASSERT_EQ (tile.floats()[2 * p], float (p)) << "twice, position " << p;
    EXPECT_TRUE (tile.guardsIntact());
}

// The Atom tile passes run the last pass's halves in one loop: from the same tile and table
// they give the SSSE3 passes' bits, and those give the baseline's, for middle and last
// passes of each span the plans use, in both directions.
TEST (SseClassesTilePasses, AtomPassesGiveTheSsse3Bits)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    const struct
    {
        int u, groups;
    } passes[] = { { 64, 4 }, { 256, 1 }, { 64, 16 }, { 256, 4 }, { 1024, 1 }, { 4096, 1 }, { 16, 4 }, { 64, 1 } };
    std::mt19937 random (5);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    using Pass = void (*) (float*, int, int, const float*);
    const Pass forward[] = { cfftLargeTilePassForward_Atom, cfftLargeTilePassForward_SSSE3, cfftLargeTilePassForward_SSE2 };
    const Pass inverse[] = { cfftLargeTilePassInverse_Atom, cfftLargeTilePassInverse_SSSE3, cfftLargeTilePassInverse_SSE2 };
    for (const auto [u, groups] : passes)
        for (const bool inverseDirection : { false, true })
        {
            SCOPED_TRACE ("u " + std::to_string (u) + " groups " + std::to_string (groups) + (inverseDirection ? " inverse" : ""));
            const size_t floats = size_t (8 * u * groups);
            GuardedBuffer input (floats * 4), twiddles (size_t (6 * u) * 4);
            for (size_t i = 0; i < floats; ++i)
                input.floats()[i] = value (random);
            for (int i = 0; i < 6 * u; ++i)
                twiddles.floats()[i] = value (random);
            std::vector<std::vector<uint32_t>> results;
            for (const Pass pass : inverseDirection ? inverse : forward)
            {
                GuardedBuffer tile (floats * 4);
                std::memcpy (tile.floats(), input.floats(), floats * 4);
                pass (tile.floats(), u, groups, twiddles.floats());
                results.push_back (FftTest::bitsOf (tile.floats(), floats));
                EXPECT_TRUE (tile.guardsIntact());
            }
            EXPECT_EQ (results[0], results[1]) << "Atom against SSSE3";
            EXPECT_EQ (results[1], results[2]) << "SSSE3 against the baseline";
            EXPECT_NE (results[0], FftTest::bitsOf (input.floats(), floats));
        }
}
