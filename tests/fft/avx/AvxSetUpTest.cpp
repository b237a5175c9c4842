// The set-up records of the AVX and AVX2 classes, orders 0 to 19 (the tiled orders in
// AvxTiledPlanTest.cpp): where each table lies, what it holds, and that both classes write the
// same bytes.

#include "fft/Align.h"
#include "fft/tables/SineTables.h"
#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Quellmark::Fft;
using FftTest::ColumnRecord;
using FftTest::floatBits;

namespace
{
const int32_t allFlags[] = { FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone };

// cos(2 pi a/L) rounded to the nearest float, a zero always +0.
float nearestCos (int64_t a, int64_t length)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double value = cosl (2.0L * pi * (long double) a / (long double) length);
    return fabsl (value) < 1e-12L ? 0.0f : (float) value;
}

float nearestMinusSin (int64_t a, int64_t length) { return nearestCos (a + length / 4, length); }

bool isMinusZero (float value) { return value == 0.0f && std::signbit (value); }

// The sine table a record of this order reads: the static one up to order 10.
struct SineTable
{
    std::vector<float> built;
    const float* table = quarterWaveSineTable;
    int order = quarterWaveSineOrder;

    explicit SineTable (int realOrder)
    {
        if (realOrder <= quarterWaveSineOrder)
            return;
        built.resize ((size_t (1) << realOrder) / 4 + 64);
        table = alignUp64 (built.data());
        buildSineTable (realOrder, const_cast<float*> (table));
        order = realOrder;
    }

    // sin(2 pi j/N) of an order-N angle index j <= N/4.
    float at (int64_t j, int realOrder) const { return table[j << (order - realOrder)]; }
};

// Position of entry k (k = 1, 2, ...) in a pair-swapped table: 2p holds k = 2p + 2.
int64_t pairSwappedPosition (int64_t k) { return k % 2 == 0 ? k - 2 : k; }

class AvxSetUp : public testing::TestWithParam<ProcessorClass>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam()); }
};

std::string className (const testing::TestParamInfo<ProcessorClass>& info)
{
    return realFftClassDescription (info.param).name;
}
} // namespace

// Up to order 25 here; orders 26 to 29 in the huge-order program.
TEST (AvxClassesSetUp, Avx2RecordsEqualAvxRecordsByteForByte)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    for (int order = 0; order <= 25; ++order)
        for (const int32_t flag : allFlags)
        {
            const ColumnRecord avx (ProcessorClassAVX, order, flag), avx2 (ProcessorClassAVX2, order, flag);
            ASSERT_EQ (avx.setUpStatus, FftStatusOk) << "order " << order;
            ASSERT_EQ (avx2.setUpStatus, FftStatusOk) << "order " << order;
            ASSERT_EQ (avx.specBytes, avx2.specBytes);
            EXPECT_EQ (std::memcmp (avx.specMemory->bytes(), avx2.specMemory->bytes(), size_t (avx.specBytes)), 0)
                << "order " << order << " flag " << flag;
            EXPECT_TRUE (avx.guardsIntact() && avx2.guardsIntact());
        }
}

// Orders 5 to 7 have no radix-4 tables: the split tables start at the first boundary after the
// header, 8 N/4 bytes each; the entries are pair-swapped.
TEST_P (AvxSetUp, OrderFiveHasOnlySplitTables)
{
    const ColumnRecord record (GetParam(), 5, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, 128u);
    EXPECT_EQ (spec.splitTwiddlesInverseOffset, 192u);
    EXPECT_EQ (spec.workBufferBytes, 0);
    EXPECT_EQ (spec.bitReversalTableOffset, 0u);
    EXPECT_EQ (spec.twiddlesOffset, 0u);
    EXPECT_EQ (record.workBytes, 0);

    // sin(2 pi k/32) = quarterWaveSineTable[32 k].
    for (int k = 1; k <= 8; ++k)
    {
        const float* forward = spec.splitTwiddlesForward() + 2 * pairSwappedPosition (k);
        const float* inverse = spec.splitTwiddlesInverse() + 2 * pairSwappedPosition (k);
        const float c = quarterWaveSineTable[32 * (8 - k)], s = quarterWaveSineTable[32 * k];
        EXPECT_EQ (floatBits (forward[0]), floatBits (0.5f * c)) << "k " << k;
        EXPECT_EQ (floatBits (forward[1]), floatBits ((float) (0.5 - 0.5 * (double) s))) << "k " << k;
        EXPECT_EQ (floatBits (inverse[0]), floatBits (c)) << "k " << k;
        EXPECT_EQ (floatBits (inverse[1]), floatBits (0.0f - s)) << "k " << k;
    }
    EXPECT_TRUE (record.guardsIntact());
}

// Order 8: the bit-reversal table from header + 84, the radix-4 twiddles for 128 points at the
// next boundary (stage 32: one group of eight, stage 128: four groups, 960 of 1024 bytes).
TEST_P (AvxSetUp, OrderEightRadix4Tables)
{
    const ColumnRecord record (GetParam(), 8, FftScaleForward);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    EXPECT_EQ (spec.bitReversalTableOffset, 84u);
    EXPECT_EQ (spec.twiddlesOffset, 256u) << "84 + 33 words, rounded up to 64";
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, 256u + 1024u);
    EXPECT_EQ (spec.workBufferBytes, 1024);
    EXPECT_EQ (record.workBytes, 1024 + 64) << "the work size leaves room to align the caller's buffer";

    const int32_t* table = spec.bitReversalTable();
    for (int i = 0; i < 32; ++i)
    {
        int reversed = 0;
        for (int bit = 0; bit < 5; ++bit)
            reversed |= ((i >> bit) & 1) << (4 - bit);
        EXPECT_EQ (table[i], 2 * reversed) << "entry " << i;
    }
    EXPECT_EQ (table[32], 0);
    for (uint32_t byte = 960; byte < 1024; ++byte)
        ASSERT_EQ (*record.byteAt (spec.twiddlesOffset + byte), FftTest::specFill) << "reserved byte " << byte;
}

namespace
{
// Walks the stages of a radix-4 twiddle table for 2^k points as laid out: ascending L from 16
// (k even) or 32 (k odd), groups of eight j (four for L = 16), six runs of cos and -sin of j,
// 2j, 3j. Returns the floats walked.
int64_t expectRadix4Stages (const float* table, int k, bool exact)
{
    const float* p = table;
    for (int l = (k % 2 == 0) ? 4 : 5; l <= k; l += 2)
    {
        const int64_t length = int64_t (1) << l, width = l == 4 ? 4 : 8;
        for (int64_t j0 = 0; j0 < length / 4; j0 += width, p += 6 * width)
            for (int64_t lane = 0; lane < width; ++lane)
                for (int multiple = 1; multiple <= 3; ++multiple)
                {
                    const int64_t a = multiple * (j0 + lane);
                    const float c = p[(2 * multiple - 2) * width + lane], minusS = p[(2 * multiple - 1) * width + lane];
                    const std::string where = "L " + std::to_string (length) + " j " + std::to_string (j0 + lane)
                                              + " multiple " + std::to_string (multiple);
                    if (exact)
                    {
                        EXPECT_EQ (floatBits (c), floatBits (nearestCos (a, length))) << where;
                        EXPECT_EQ (floatBits (minusS), floatBits (nearestMinusSin (a, length))) << where;
                    }
                    EXPECT_NEAR (c, nearestCos (a, length), 1.2e-7) << where;
                    EXPECT_NEAR (minusS, nearestMinusSin (a, length), 1.2e-7) << where;
                    EXPECT_FALSE (isMinusZero (c) || isMinusZero (minusS)) << where;
                }
    }
    return p - table;
}
} // namespace

// Order 9: stages 16 (one group of four lanes, 96 bytes), 64 and 256; every value is the
// nearest float of its cosine or minus sine, zeros +0. Larger orders read a computed sine table.
TEST_P (AvxSetUp, Radix4TwiddlesOfEveryStage)
{
    for (const int order : { 8, 9, 10, 13, 19 })
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const ColumnRecord record (GetParam(), order, FftScaleNone);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const int k = order - 1;
        const int64_t floats = expectRadix4Stages (record.spec->twiddles(), k, order <= quarterWaveSineOrder);
        EXPECT_EQ (floats, k % 2 == 0 ? 2 * ((int64_t (1) << k) - 4) : 2 * ((int64_t (1) << k) - 8));
        if (order == 9)
        {
            EXPECT_EQ (record.spec->twiddles()[24], 1.0f) << "stage 64 starts after the 96 bytes of stage 16";
        }
        EXPECT_TRUE (record.guardsIntact());
    }
}

// Below order 18 one entry per k; the entry of k = N/4 is (0, 0) forward, (0, -1) inverse.
TEST_P (AvxSetUp, SingleSplitTablesUpToOrderSeventeen)
{
    for (const int order : { 5, 6, 7, 8, 11, 12, 17 })
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const ColumnRecord record (GetParam(), order, FftScaleInverse);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const auto& spec = *record.spec;
        const int64_t quarter = (int64_t (1) << order) / 4;
        EXPECT_EQ (spec.splitTwiddlesInverseOffset - spec.splitTwiddlesForwardOffset, uint32_t (roundUp64 (8 * quarter)));

        const SineTable sine (order);
        for (int64_t k = 1; k <= quarter; ++k)
        {
            const float* forward = spec.splitTwiddlesForward() + 2 * pairSwappedPosition (k);
            const float* inverse = spec.splitTwiddlesInverse() + 2 * pairSwappedPosition (k);
            const float c = sine.at (quarter - k, order), s = sine.at (k, order);
            ASSERT_EQ (floatBits (forward[0]), floatBits (0.5f * c)) << "k " << k;
            ASSERT_EQ (floatBits (forward[1]), floatBits ((float) (0.5 - 0.5 * (double) s))) << "k " << k;
            ASSERT_EQ (floatBits (inverse[0]), floatBits (c)) << "k " << k;
            ASSERT_EQ (floatBits (inverse[1]), floatBits (0.0f - s)) << "k " << k;
        }
        const float* lastForward = spec.splitTwiddlesForward() + 2 * pairSwappedPosition (quarter);
        const float* lastInverse = spec.splitTwiddlesInverse() + 2 * pairSwappedPosition (quarter);
        EXPECT_EQ (floatBits (lastForward[0]), 0u);
        EXPECT_EQ (floatBits (lastForward[1]), 0u);
        EXPECT_EQ (floatBits (lastInverse[0]), 0u);
        EXPECT_EQ (lastInverse[1], -1.0f);
        EXPECT_TRUE (record.guardsIntact());
    }
}

// From order 18: 1024 fine entries W^m (pair-swapped), then N/4096 coarse entries W^(1024 M),
// the same in both directions.
TEST_P (AvxSetUp, TwoLevelSplitTablesFromOrderEighteen)
{
    for (const int order : { 18, 19 })
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const ColumnRecord record (GetParam(), order, FftScaleSymmetric);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const auto& spec = *record.spec;
        const int64_t quarter = (int64_t (1) << order) / 4, coarseEntries = (int64_t (1) << order) / 4096;
        const uint32_t tableBytes = uint32_t (roundUp64 (8 * (1024 + coarseEntries)));
        EXPECT_EQ (spec.splitTwiddlesInverseOffset - spec.splitTwiddlesForwardOffset, tableBytes);
        EXPECT_EQ (std::memcmp (spec.splitTwiddlesForward(), spec.splitTwiddlesInverse(), tableBytes), 0);

        const SineTable sine (order);
        const float* table = spec.splitTwiddlesForward();
        for (int64_t m = 1; m <= 1024; ++m)
        {
            const float* entry = table + 2 * pairSwappedPosition (m);
            ASSERT_EQ (floatBits (entry[0]), floatBits (sine.at (quarter - m, order))) << "fine " << m;
            ASSERT_EQ (floatBits (entry[1]), floatBits (0.0f - sine.at (m, order))) << "fine " << m;
        }
        for (int64_t block = 0; block < coarseEntries; ++block)
        {
            const float* entry = table + 2048 + 2 * block;
            ASSERT_EQ (floatBits (entry[0]), floatBits (sine.at (quarter - 1024 * block, order))) << "coarse " << block;
            ASSERT_EQ (floatBits (entry[1]), floatBits (0.0f - sine.at (1024 * block, order))) << "coarse " << block;
        }
        EXPECT_EQ (coarseEntries, order == 18 ? 64 : 128);
        EXPECT_TRUE (record.guardsIntact());
    }
}

// The header words of each band, and no table reaching past the queried spec memory.
TEST_P (AvxSetUp, HeaderWordsOfEveryOrder)
{
    for (int order = 0; order <= 19; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const ColumnRecord record (GetParam(), order, FftScaleForward, size_t (order % 8) * 8);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const auto& spec = *record.spec;
        EXPECT_EQ (spec.id, realFftSpecId);
        EXPECT_EQ (spec.order, order);
        EXPECT_EQ (spec.scale, 1.0f / float (1 << order));
        const bool radix4 = order >= 8;
        EXPECT_EQ (spec.bitReversalTableOffset, radix4 ? 84u : 0u);
        EXPECT_EQ (spec.workBufferBytes, radix4 ? 8 << (order - 1) : 0);
        EXPECT_EQ (spec.largeTwiddlesOffset[0] | spec.largeTwiddlesOffset[1], 0u);
        EXPECT_EQ (spec.levelTablesOffset[0] | spec.levelTablesOffset[1] | spec.levelTablesOffset[2], 0u);
        if (order >= 5)
        {
            EXPECT_EQ (spec.splitTwiddlesForwardOffset, radix4 ? spec.twiddlesOffset + (8u << (order - 1)) : 128u);
        }
        EXPECT_TRUE (record.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P (Classes, AvxSetUp, testing::Values (ProcessorClassAVX, ProcessorClassAVX2), className);
