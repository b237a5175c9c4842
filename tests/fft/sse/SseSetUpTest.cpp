// The set-up records of the SSSE3, Atom and SSE4.1 classes: where each table lies, what it
// holds, the split tables of both forms in the arrangement of each class, and which classes
// write the same bytes.

#include "fft/sse/tables/SseTables.h"
#include "fft/tables/Radix4Tables.h"
#include "fft/tables/SplitTables.h"
#include "SseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace Quellmark::Fft;
using FftTest::ColumnRecord;
using FftTest::floatBits;
using FftTest::SineSource;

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

// Where the two fields of entry k (k = 1, 2, ...) lie in a class's split table: pairs with
// neighbours swapped (2p holds k = 2p + 2), or planar groups of four (lanes k+1, k, k+3, k+2
// for k = 4g + 1, the four first fields, then the four second ones).
struct SplitArrangement
{
    bool planar;

    int64_t firstField (int64_t k) const
    {
        if (! planar)
            return 2 * (k % 2 == 0 ? k - 2 : k);
        constexpr int64_t laneOf[4] = { 1, 0, 3, 2 };
        return 8 * ((k - 1) / 4) + laneOf[(k - 1) % 4];
    }
    int64_t secondField (int64_t k) const { return firstField (k) + (planar ? 4 : 1); }
};

SplitArrangement arrangementOf (ProcessorClass processorClass) { return { processorClass == ProcessorClassAtom }; }

using SplitBuilder = float* (*) (int, const float*, int, float*);

struct SplitBuilders
{
    ProcessorClass processorClass;
    SplitBuilder forward, inverse;
    int firstTwoLevelOrder;
};

const SplitBuilders splitBuilders[] = {
    { ProcessorClassSSSE3, buildSplitTwiddlesForward_SSSE3, buildSplitTwiddlesInverse_SSSE3, 19 },
    { ProcessorClassAtom, buildSplitTwiddlesForward_Atom, buildSplitTwiddlesInverse_Atom, 18 },
    { ProcessorClassSSE41, buildSplitTwiddlesForward_SSE41, buildSplitTwiddlesInverse_SSE41, 20 },
};

// Both split tables of an order, built by a class's builders into guarded memory.
struct BuiltSplitTables
{
    SineSource sine;
    FftTest::GuardedBuffer memory;
    float* forward;
    float* inverse;
    float* end;
    int64_t entries;

    BuiltSplitTables (const SplitBuilders& builders, int order)
        : sine (order), memory (size_t (2 * 8 * (int64_t (1) << order) / 4 + 128))
    {
        forward = memory.floats();
        std::memset (forward, 0x5A, memory.sizeInBytes());
        inverse = builders.forward (order, sine.table, sine.order, forward);
        end = builders.inverse (order, sine.table, sine.order, inverse);
        entries = (inverse - forward) / 2;
    }
};

class SseSetUp : public testing::TestWithParam<ProcessorClass>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam()); }
};

std::string className (const testing::TestParamInfo<ProcessorClass>& info) { return FftTest::classTestName (info.param); }
} // namespace

TEST (SseClassesSetUp, Sse41RecordsEqualSsse3RecordsByteForByte)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSE41);
    for (int order = 0; order <= 18; ++order)
        for (const int32_t flag : allFlags)
        {
            const ColumnRecord ssse3 (ProcessorClassSSSE3, order, flag), sse41 (ProcessorClassSSE41, order, flag);
            ASSERT_EQ (ssse3.setUpStatus, FftStatusOk) << "order " << order;
            ASSERT_EQ (sse41.setUpStatus, FftStatusOk) << "order " << order;
            ASSERT_EQ (ssse3.specBytes, sse41.specBytes);
            EXPECT_EQ (std::memcmp (ssse3.specMemory->bytes(), sse41.specMemory->bytes(), size_t (ssse3.specBytes)), 0)
                << "order " << order << " flag " << flag;
        }
}

// The same bit-reversal table and radix-4 twiddles at the same places; only the split tables
// are arranged otherwise.
TEST (SseClassesSetUp, AtomRadix4TablesEqualSsse3s)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    for (int order = 7; order <= 16; ++order)
    {
        const ColumnRecord ssse3 (ProcessorClassSSSE3, order, FftScaleNone), atom (ProcessorClassAtom, order, FftScaleNone);
        ASSERT_EQ (atom.setUpStatus, FftStatusOk);
        const auto& a = *atom.spec;
        const auto& s = *ssse3.spec;
        ASSERT_EQ (a.bitReversalTableOffset, s.bitReversalTableOffset);
        ASSERT_EQ (a.twiddlesOffset, s.twiddlesOffset);
        ASSERT_EQ (a.splitTwiddlesForwardOffset, s.splitTwiddlesForwardOffset);
        const size_t radix4Bytes = a.splitTwiddlesForwardOffset - a.bitReversalTableOffset;
        EXPECT_EQ (std::memcmp (atom.byteAt (a.bitReversalTableOffset), ssse3.byteAt (s.bitReversalTableOffset), radix4Bytes), 0)
            << "order " << order;
        EXPECT_EQ (a.workBufferBytes, s.workBufferBytes);
    }
}

// Below order 18 the Atom split tables are the baseline's, byte for byte.
TEST (SseClassesSetUp, AtomSplitTablesEqualTheBaselines)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    for (int order = 5; order <= 17; ++order)
    {
        const BuiltSplitTables atom (splitBuilders[1], order);
        const SineSource sine (order);
        std::vector<float> baseline (size_t (2 * ((int64_t (1) << order) / 4) * 2 + 64));
        float* forward = alignUp64 (baseline.data());
        float* inverse = buildSplitTwiddlesForward (order, sine.table, sine.order, forward);
        const float* end = buildSplitTwiddlesInverse (order, sine.table, sine.order, inverse);
        ASSERT_EQ (atom.end - atom.forward, end - forward) << "order " << order;
        EXPECT_EQ (std::memcmp (atom.forward, forward, size_t (end - forward) * 4), 0) << "order " << order;
    }
}

TEST_P (SseSetUp, SineTablesAreTheBaselines)
{
    const auto builder = GetParam() == ProcessorClassSSSE3 ? buildSineTable_SSSE3
                         : GetParam() == ProcessorClassAtom ? buildSineTable_Atom
                                                            : buildSineTable_SSE41;
    for (const int order : { 5, 6, 8, 10, 11, 14 })
    {
        const size_t floats = (size_t (1) << order) / 4 + 1;
        FftTest::GuardedBuffer built (floats * 4), baseline (floats * 4);
        EXPECT_EQ (builder (order, built.floats()), alignUp64 (built.floats() + floats));
        buildSineTable (order, baseline.floats());
        EXPECT_EQ (std::memcmp (built.bytes(), baseline.bytes(), floats * 4), 0) << "order " << order;
        EXPECT_TRUE (built.guardsIntact());
    }
}

// Order 5: no bit-reversal table and no twiddles; the split tables from the first boundary
// after the header, 8 N/4 bytes each.
TEST_P (SseSetUp, OrderFiveHasOnlySplitTables)
{
    const ColumnRecord record (GetParam(), 5, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, 128u);
    EXPECT_EQ (spec.splitTwiddlesInverseOffset, 192u);
    EXPECT_EQ (spec.bitReversalTableOffset, 0u);
    EXPECT_EQ (spec.twiddlesOffset, 0u);
    EXPECT_EQ (spec.workBufferBytes, 0);
    EXPECT_EQ (record.workBytes, 0);

    // k = 2 comes first in both arrangements; sin(2 pi k/32) = quarterWaveSineTable[32 k].
    EXPECT_EQ (floatBits (spec.splitTwiddlesForward()[0]), floatBits (0.5f * quarterWaveSineTable[32 * 6]));
    EXPECT_EQ (floatBits (spec.splitTwiddlesInverse()[0]), floatBits (quarterWaveSineTable[32 * 6]));
    EXPECT_TRUE (record.guardsIntact());
}

namespace
{
// Walks a radix-4 twiddle table for 2^k points: stages of length 16, 64, .. 4^(k/2) in groups
// of four j (six runs of cos and -sin of j, 2j, 3j), then for odd k the closing radix-2 block
// (groups of four j < 2^k/2, cos then -sin). Returns the floats walked.
int64_t expectRadix4Table (const float* table, int k, bool exact)
{
    const auto expectRoot = [exact] (float c, float minusS, int64_t a, int64_t length, const std::string& where) {
        if (exact)
        {
            EXPECT_EQ (floatBits (c), floatBits (nearestCos (a, length))) << where;
            EXPECT_EQ (floatBits (minusS), floatBits (nearestMinusSin (a, length))) << where;
        }
        EXPECT_NEAR (c, nearestCos (a, length), 1.2e-7) << where;
        EXPECT_NEAR (minusS, nearestMinusSin (a, length), 1.2e-7) << where;
        EXPECT_FALSE (isMinusZero (c) || isMinusZero (minusS)) << where;
    };
    const float* p = table;
    for (int l = 4; l <= k; l += 2)
    {
        const int64_t length = int64_t (1) << l;
        for (int64_t j0 = 0; j0 < length / 4; j0 += 4, p += 24)
            for (int64_t lane = 0; lane < 4; ++lane)
                for (int multiple = 1; multiple <= 3; ++multiple)
                    expectRoot (p[8 * (multiple - 1) + lane], p[8 * (multiple - 1) + 4 + lane], multiple * (j0 + lane), length,
                                "L " + std::to_string (length) + " j " + std::to_string (j0 + lane)
                                    + " x" + std::to_string (multiple));
    }
    if (k % 2 != 0)
    {
        const int64_t length = int64_t (1) << k;
        for (int64_t j0 = 0; j0 < length / 2; j0 += 4, p += 8)
            for (int64_t lane = 0; lane < 4; ++lane)
                expectRoot (p[lane], p[4 + lane], j0 + lane, length, "radix-2 j " + std::to_string (j0 + lane));
    }
    return p - table;
}

int reverseBits (int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}
} // namespace

// Order 7: 16 + 1 words of bit-reversal table from header + 84, the twiddles for 64 points at
// the next boundary (stages 16 and 64: 480 of 512 bytes), the split tables after them.
TEST_P (SseSetUp, OrderSevenTables)
{
    const ColumnRecord record (GetParam(), 7, FftScaleForward);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    EXPECT_EQ (spec.bitReversalTableOffset, 84u);
    EXPECT_EQ (spec.twiddlesOffset, 192u);
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, 704u);
    EXPECT_EQ (spec.splitTwiddlesInverseOffset, 960u);
    EXPECT_EQ (spec.workBufferBytes, 512);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (spec.bitReversalTable()[i], 2 * reverseBits (i, 4)) << "entry " << i;
    EXPECT_EQ (spec.bitReversalTable()[16], 0);
    EXPECT_EQ (expectRadix4Table (spec.twiddles(), 6, true), 120);
    for (uint32_t byte = 480; byte < 512; ++byte)
        ASSERT_EQ (*record.byteAt (spec.twiddlesOffset + byte), FftTest::specFill) << "reserved byte " << byte;
    EXPECT_TRUE (record.guardsIntact());
}

// Order 8 (odd k = 7): stages 16 and 64, then the closing radix-2 block of 16 groups: 992 of
// 1024 bytes.
TEST_P (SseSetUp, OrderEightClosingRadixTwoBlock)
{
    const ColumnRecord record (GetParam(), 8, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const auto& spec = *record.spec;
    EXPECT_EQ (expectRadix4Table (spec.twiddles(), 7, true), 248);
    for (uint32_t byte = 992; byte < 1024; ++byte)
        ASSERT_EQ (*record.byteAt (spec.twiddlesOffset + byte), FftTest::specFill) << "reserved byte " << byte;
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, spec.twiddlesOffset + 1024);
    EXPECT_TRUE (record.guardsIntact());
}

// Every value of the twiddle tables of both parities, from the static sine table and from
// computed ones.
TEST_P (SseSetUp, Radix4TwiddlesOfEveryStage)
{
    const int highest = realFftClassDescription (GetParam()).firstTiledOrder - 1;
    for (const int order : { 9, 10, 11, 14, highest - 1, highest })
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const ColumnRecord record (GetParam(), order, FftScaleNone);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const int k = order - 1;
        EXPECT_EQ (expectRadix4Table (record.spec->twiddles(), k, order <= quarterWaveSineOrder), 2 * (int64_t (1) << k) - 8);
        EXPECT_TRUE (record.guardsIntact());
    }
}

// Order 10 in the Atom arrangement: group 0 is 0.5 cos of k = 2, 1, 4, 3, then 0.5 - 0.5 sin of
// the same k.
TEST (SseClassesSetUp, AtomOrderTenFirstSplitGroup)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAtom);
    const ColumnRecord record (ProcessorClassAtom, 10, FftScaleNone);
    ASSERT_EQ (record.setUpStatus, FftStatusOk);
    const float* group = record.spec->splitTwiddlesForward();
    const int ks[4] = { 2, 1, 4, 3 };
    for (int lane = 0; lane < 4; ++lane)
    {
        const float s = quarterWaveSineTable[ks[lane]], c = quarterWaveSineTable[256 - ks[lane]];
        EXPECT_EQ (floatBits (group[lane]), floatBits (0.5f * c)) << "lane " << lane;
        EXPECT_EQ (floatBits (group[4 + lane]), floatBits ((float) (0.5 - 0.5 * (double) s))) << "lane " << lane;
    }
}

namespace
{
struct SplitFormCase
{
    const char* name;
    ProcessorClass processorClass;
    int order;
};

const SplitFormCase splitFormCases[] = {
    { "Ssse3Order5", ProcessorClassSSSE3, 5 },    { "Ssse3Order12", ProcessorClassSSSE3, 12 },
    { "Ssse3Order18", ProcessorClassSSSE3, 18 },  { "Ssse3Order19", ProcessorClassSSSE3, 19 },
    { "AtomOrder10", ProcessorClassAtom, 10 },    { "AtomOrder17", ProcessorClassAtom, 17 },
    { "AtomOrder18", ProcessorClassAtom, 18 },    { "Sse41Order19", ProcessorClassSSE41, 19 },
    { "Sse41Order20", ProcessorClassSSE41, 20 },
};

class SseSplitTableForms : public testing::TestWithParam<SplitFormCase>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
};

const SplitBuilders& buildersOf (ProcessorClass processorClass)
{
    return *std::find_if (std::begin (splitBuilders), std::end (splitBuilders),
                          [processorClass] (const SplitBuilders& b) { return b.processorClass == processorClass; });
}
} // namespace

// The single form: N/4 entries, forward (0.5 cos, 0.5 - 0.5 sin in double, rounded once),
// inverse (cos, -sin); k = N/4 is (0, 0) forward and (0, -1) inverse. The two-level form, from
// the class's first two-level order: 1024 fine entries W^m in the class's arrangement, then
// N/4096 coarse pairs W^(1024 t), the same in both directions.
TEST_P (SseSplitTableForms, EntriesOfBothForms)
{
    const auto& builders = buildersOf (GetParam().processorClass);
    const int order = GetParam().order;
    const BuiltSplitTables tables (builders, order);
    const auto arrangement = arrangementOf (builders.processorClass);
    const int64_t quarter = (int64_t (1) << order) / 4;
    const auto& sine = tables.sine;
    const bool twoLevel = order >= builders.firstTwoLevelOrder;
    const int64_t entries = twoLevel ? 1024 + quarter / 1024 : quarter;
    EXPECT_EQ (tables.inverse, tables.forward + roundUp64 (8 * entries) / 4);
    EXPECT_EQ (tables.end, tables.inverse + roundUp64 (8 * entries) / 4);

    if (twoLevel)
    {
        EXPECT_EQ (std::memcmp (tables.forward, tables.inverse, size_t (8 * entries)), 0);
        for (int64_t m = 1; m <= 1024; ++m)
        {
            ASSERT_EQ (floatBits (tables.forward[arrangement.firstField (m)]), floatBits (sine.at (quarter - m, order))) << m;
            ASSERT_EQ (floatBits (tables.forward[arrangement.secondField (m)]), floatBits (0.0f - sine.at (m, order))) << m;
        }
        const float* coarse = tables.forward + 2048;
        for (int64_t t = 0; t < quarter / 1024; ++t)
        {
            ASSERT_EQ (floatBits (coarse[2 * t]), floatBits (sine.at (quarter - 1024 * t, order))) << "coarse " << t;
            ASSERT_EQ (floatBits (coarse[2 * t + 1]), floatBits (0.0f - sine.at (1024 * t, order))) << "coarse " << t;
        }
        return;
    }
    for (int64_t k = 1; k <= quarter; ++k)
    {
        const float c = sine.at (quarter - k, order), s = sine.at (k, order);
        ASSERT_EQ (floatBits (tables.forward[arrangement.firstField (k)]), floatBits (0.5f * c)) << "k " << k;
        ASSERT_EQ (floatBits (tables.forward[arrangement.secondField (k)]), floatBits ((float) (0.5 - 0.5 * (double) s))) << k;
        ASSERT_EQ (floatBits (tables.inverse[arrangement.firstField (k)]), floatBits (c)) << "k " << k;
        ASSERT_EQ (floatBits (tables.inverse[arrangement.secondField (k)]), floatBits (0.0f - s)) << "k " << k;
    }
    EXPECT_EQ (floatBits (tables.forward[arrangement.firstField (quarter)]), 0u);
    EXPECT_EQ (floatBits (tables.forward[arrangement.secondField (quarter)]), 0u);
    EXPECT_EQ (floatBits (tables.inverse[arrangement.firstField (quarter)]), 0u);
    EXPECT_EQ (tables.inverse[arrangement.secondField (quarter)], -1.0f);
    EXPECT_TRUE (tables.memory.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (Cases, SseSplitTableForms, testing::ValuesIn (splitFormCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// The header words of each band, and no table reaching past the queried spec memory.
TEST_P (SseSetUp, HeaderWordsOfEveryOrder)
{
    for (int order = 0; order < realFftClassDescription (GetParam()).firstTiledOrder; ++order)
    {
        SCOPED_TRACE ("order " + std::to_string (order));
        const ColumnRecord record (GetParam(), order, FftScaleInverse, size_t (order % 8) * 8);
        ASSERT_EQ (record.setUpStatus, FftStatusOk);
        const auto& spec = *record.spec;
        EXPECT_EQ (spec.id, realFftSpecId);
        EXPECT_EQ (spec.order, order);
        EXPECT_EQ (spec.scaleInverse, 1);
        EXPECT_EQ (spec.scale, 1.0f / float (1 << order));
        const bool radix4 = order >= 7;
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

INSTANTIATE_TEST_SUITE_P (Classes, SseSetUp, testing::ValuesIn (FftTest::sseClasses), className);
