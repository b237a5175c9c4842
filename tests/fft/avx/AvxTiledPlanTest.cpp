// The set-up tables of the tiled path of the AVX and AVX2 classes (orders 20 to 25 here; 26 to
// 29 in the huge-order program): where each lies, the block bit-reversal table, the level
// tables in the order the tile passes read them, and the work size.

#include "fft/Align.h"
#include "fft/avx/tables/AvxTables.h"
#include "fft/tables/LargePlanTables.h"
#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace Quellmark::Fft;
using FftTest::ColumnRecord;
using FftTest::GuardedBuffer;

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

int reverseBits (int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

using BlockTableBuilder = int32_t* (*) (int h, int tileOrder, int32_t* out);
using TailBuilder = int32_t* (*) (int k, int32_t* out);
using Radix4Builder = float* (*) (int k, const float* sine, int sineOrder, float* out);

struct ClassBuilders
{
    BlockTableBuilder blockTable;
    TailBuilder tail;
    Radix4Builder radix4;
    float* (*sine) (int order, float* out);
};

ClassBuilders buildersOf (ProcessorClass processorClass)
{
    if (processorClass == ProcessorClassAVX2)
        return { buildBlockBitReversalTable_AVX2, buildBlockBitReversalTail_AVX2, buildRadix4Twiddles_AVX2, buildSineTable_AVX2 };
    return { buildBlockBitReversalTable_AVX, buildBlockBitReversalTail_AVX, buildRadix4Twiddles_AVX, buildSineTable_AVX };
}

// The innermost block order d and the work size of each tiled order.
struct TiledOrder
{
    int order, blockOrder;
    int32_t workBytes;
};

const TiledOrder tiledOrders[] = { { 20, 15, 262144 }, { 21, 16, 524288 }, { 22, 17, 1048576 },
                                   { 23, 18, 2097152 }, { 24, 15, 262144 }, { 25, 16, 524288 } };

// A level table of half-order g with 2^rowOrder blocks, value by value against cos and sin in
// double, for the given column groups: per pass p of length L = G 4^(p+1), per octet of
// positions x = r G + 64q + 8o + t, eight cos then eight -sin of m x 2 pi/L for m = 1, 2, 3;
// the last pass only for r < 4^p / 2 and m = 1, 2.
void expectLevelTable (const float* table, int g, int rowOrder, const std::vector<int64_t>& columnGroups)
{
    const int64_t blockLength = int64_t (1) << (g - rowOrder);
    const int passes = rowOrder / 2;
    int64_t groupFloats = 0;
    for (int p = 0; p < passes; ++p)
        groupFloats += (int64_t (1) << (2 * p)) * (p == passes - 1 ? 128 : 384);
    for (const int64_t q : columnGroups)
    {
        const float* w = table + q * groupFloats;
        for (int p = 0; p < passes; ++p)
        {
            const bool last = p == passes - 1;
            const int64_t rows = last ? (int64_t (1) << (2 * p)) / 2 : int64_t (1) << (2 * p);
            const int multiples = last ? 2 : 3;
            const double length = double (blockLength << (2 * (p + 1)));
            for (int64_t r = 0; r < rows; ++r)
                for (int octet = 0; octet < 8; ++octet, w += 16 * multiples)
                    for (int m = 1; m <= multiples; ++m)
                        for (int t = 0; t < 8; ++t)
                        {
                            const int64_t x = r * blockLength + 64 * q + 8 * octet + t;
                            const double angle = twoPi * double (m * x) / length;
                            const float c = w[16 * (m - 1) + t], s = w[16 * (m - 1) + 8 + t];
                            ASSERT_NEAR (c, std::cos (angle), 1e-7) << "group " << q << " pass " << p << " x " << x << " m " << m;
                            ASSERT_NEAR (s, -std::sin (angle), 1e-7) << "group " << q << " pass " << p << " x " << x << " m " << m;
                            ASSERT_FALSE (c == 0.0f && std::signbit (c));
                            ASSERT_FALSE (s == 0.0f && std::signbit (s));
                        }
        }
    }
}

class AvxTiledPlan : public testing::TestWithParam<ProcessorClass>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam()); }
};

std::string className (const testing::TestParamInfo<ProcessorClass>& info) { return realFftClassDescription (info.param).name; }
} // namespace

// The in-tile part of a 4096-value tile: 496 pairs of the 10-bit reversal, a 0, the 31
// self-reversed groups in decreasing order, a final 0; for 16 values (4, 8), 0, 12, 0.
TEST_P (AvxTiledPlan, InTilePartOfTheBlockBitReversalTable)
{
    const auto build = buildersOf (GetParam());
    GuardedBuffer buffer (1025 * sizeof (int32_t));
    auto* tail = reinterpret_cast<int32_t*> (buffer.bytes());
    EXPECT_EQ (build.tail (12, tail), alignUp64 (tail + 1025));
    int slot = 0;
    for (int i = 1; i < 1024; ++i)
        if (i < reverseBits (i, 10))
        {
            ASSERT_EQ (tail[slot], 4 * i) << "pair " << slot / 2;
            ASSERT_EQ (tail[slot + 1], 4 * reverseBits (i, 10)) << "pair " << slot / 2;
            slot += 2;
        }
    EXPECT_EQ (slot, 992) << "496 pairs";
    EXPECT_EQ (tail[992], 0);
    for (int i = 1023, next = 993; i >= 1; --i)
        if (i == reverseBits (i, 10))
        {
            ASSERT_EQ (tail[next], 4 * i) << "self entries in decreasing order";
            ++next;
        }
    EXPECT_EQ (tail[1024], 0);
    EXPECT_TRUE (buffer.guardsIntact());

    int32_t small[5] = { -1, -1, -1, -1, -1 };
    build.tail (4, small);
    EXPECT_EQ (std::vector<int32_t> (small, small + 5), (std::vector<int32_t> { 4, 8, 0, 12, 0 }));
    int32_t untouched = -1;
    EXPECT_EQ (build.tail (1, &untouched), &untouched);
    EXPECT_EQ (untouched, -1) << "below two bits nothing is written";
}

// The tile part holds 64 rev(t), h - 12 bits; with the in-tile part the table is the baseline
// builder's, byte for byte, at every half-order of the band.
TEST_P (AvxTiledPlan, BlockBitReversalTableIsTheBaselineTable)
{
    const auto build = buildersOf (GetParam());
    for (int h = 19; h <= 28; ++h)
    {
        const int tiles = 1 << (h - 12);
        const size_t bytes = size_t (roundUp64 (4 * (tiles + 1025)));
        GuardedBuffer own (bytes), baseline (bytes);
        auto* table = reinterpret_cast<int32_t*> (own.bytes());
        EXPECT_EQ (build.blockTable (h, 6, table), alignUp64 (table + tiles + 1025)) << "h " << h;
        buildBlockBitReversalTable (h, 6, reinterpret_cast<int32_t*> (baseline.bytes()));
        EXPECT_EQ (std::memcmp (own.bytes(), baseline.bytes(), 4 * size_t (tiles + 1025)), 0) << "h " << h;
        for (int t = 0; t < tiles; ++t)
            ASSERT_EQ (table[t], 64 * reverseBits (t, h - 12)) << "h " << h << " tile " << t;
        EXPECT_TRUE (own.guardsIntact()) << "h " << h;
    }
}

// Order 20: the block table (128 tile entries, 1025 in-tile words) from header + 84; the
// radix-4 twiddles for 2^15 points at the next boundary; one level table (16 blocks of 32768)
// with 2^18 * 8 bytes reserved; the split tables after it; work 262144.
TEST_P (AvxTiledPlan, RecordOfOrderTwenty)
{
    const ColumnRecord record (GetParam(), 20, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    const auto build = buildersOf (GetParam());

    GuardedBuffer blockTable (4 * (128 + 1025));
    build.blockTable (19, 6, reinterpret_cast<int32_t*> (blockTable.bytes()));
    EXPECT_EQ (spec.bitReversalTableOffset, 84u);
    EXPECT_EQ (std::memcmp (record.byteAt (84), blockTable.bytes(), blockTable.sizeInBytes()), 0);

    EXPECT_EQ (spec.twiddlesOffset, uint32_t (roundUp64 (84 + 4 * (128 + 1025))));
    std::vector<float> sine ((size_t (1) << 20) / 4 + 32);
    build.sine (20, alignUp64 (sine.data()));
    GuardedBuffer ownTwiddles (size_t (8) << 15);
    build.radix4 (15, alignUp64 (sine.data()), 20, ownTwiddles.floats());
    const size_t stageBytes = 8 * ((size_t (1) << 15) - 8); // stages 32, 128, .., 2^15
    EXPECT_EQ (std::memcmp (spec.twiddles(), ownTwiddles.bytes(), stageBytes), 0) << "twiddles for 2^15 points";

    EXPECT_EQ (spec.levelTablesOffset[0], spec.twiddlesOffset + (8u << 15));
    EXPECT_EQ (spec.levelTablesOffset[1], 0u);
    EXPECT_EQ (spec.levelTablesOffset[2], 0u);
    std::vector<int64_t> everyGroup (512);
    for (int64_t q = 0; q < 512; ++q)
        everyGroup[size_t (q)] = q;
    expectLevelTable (spec.levelTable (0), 19, 4, everyGroup);
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, spec.levelTablesOffset[0] + (8u << 18)) << "the level table's room";
    EXPECT_EQ (spec.workBufferBytes, 262144);
    EXPECT_EQ (spec.largeTwiddlesOffset[0] | spec.largeTwiddlesOffset[1], 0u);
    EXPECT_TRUE (record.guardsIntact());
}

// A = 8 from half-order 23: four passes on tiles of 256 rows, the last of 4096 positions.
TEST_P (AvxTiledPlan, LevelTableOfOrderTwentyFour)
{
    const ColumnRecord record (GetParam(), 24, FftScaleForward);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    expectLevelTable (record.spec->levelTable (0), 23, 8, { 0, 1, 255, 511 });
    EXPECT_TRUE (record.guardsIntact());
}

// Where the tables lie and what work each tiled order needs: one level up to order 27, the
// innermost blocks 2^15 .. 2^18 values, the work size that of the tile FFT.
TEST_P (AvxTiledPlan, HeaderWordsOfTheTiledOrders)
{
    for (const auto& row : tiledOrders)
    {
        SCOPED_TRACE ("order " + std::to_string (row.order));
        const ColumnRecord record (GetParam(), row.order, FftScaleSymmetric, size_t (row.order % 8) * 8);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const auto& spec = *record.spec;
        const int h = row.order - 1;
        EXPECT_EQ (spec.id, realFftSpecId);
        EXPECT_EQ (spec.bitReversalTableOffset, 84u);
        EXPECT_EQ (spec.twiddlesOffset, uint32_t (roundUp64 (84 + 4 * ((1 << (h - 12)) + 1025))));
        EXPECT_EQ (spec.levelTablesOffset[0], spec.twiddlesOffset + (8u << row.blockOrder));
        EXPECT_EQ (spec.levelTablesOffset[1] | spec.levelTablesOffset[2], 0u);
        EXPECT_EQ (spec.splitTwiddlesForwardOffset, spec.levelTablesOffset[0] + (8u << (h - 1)));
        EXPECT_EQ (spec.workBufferBytes, row.workBytes);
        EXPECT_EQ (record.workBytes, row.workBytes + 64);
        EXPECT_TRUE (record.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P (Classes, AvxTiledPlan, testing::Values (ProcessorClassAVX, ProcessorClassAVX2), className);
