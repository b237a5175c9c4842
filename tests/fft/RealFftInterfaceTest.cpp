/*
 * Checks the real-FFT entry points against fixed expectations. It covers the byte sizes that
 * realFftGetSize and each processor class report for orders 0 to 29, and the status each entry
 * point returns on bad input, including which check wins when several fail. It also checks what a
 * set-up writes into the spec record's header words and tables. It tests the 64-byte aligned
 * allocator and pins the quarter-wave sine table, the per-order sine tables and the split twiddle
 * tables to exact bits. Each buffer is a GuardedBuffer, so every test can confirm nothing was
 * written past its ends.
 */
#include "fft/Align.h"
#include "fft/RealFft.h"
#include "fft/RealFftMembers.h"
#include "fft/RealFftSteps.h"
#include "fft/tables/SineTables.h"
#include "fft/tables/SplitTables.h"
#include "ClassColumn.h"
#include "ClassSizeTables.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Quellmark::Fft;
using FftTest::floatBits;
using FftTest::GuardedBuffer;
using FftTest::SizeRow;

namespace
{

// Orders 5, 6, 7, 10, 11, 16, 17, 19 and 20 were worked out by hand; the other
// rows pin the same arithmetic so that a change to it cannot pass unnoticed.
const SizeRow baselineSizes[] = {
        { 0, 148, 0, 0 },
        { 1, 148, 0, 0 },
        { 2, 148, 0, 0 },
        { 3, 148, 0, 0 },
        { 4, 148, 0, 0 },
        { 5, 320, 0, 0 },
        { 6, 448, 0, 0 },
        { 7, 1408, 0, 576 },
        { 8, 2496, 0, 1088 },
        { 9, 4672, 0, 2112 },
        { 10, 9024, 0, 4160 },
        { 11, 17728, 2176, 8256 },
        { 12, 35136, 4224, 16448 },
        { 13, 69952, 8320, 32832 },
        { 14, 139584, 16512, 65600 },
        { 15, 278848, 32896, 131136 },
        { 16, 557376, 65664, 262208 },
        { 17, 885056, 131200, 32832 },
        { 18, 1642944, 262272, 65600 },
        { 19, 1202752, 524416, 131136 },
        { 20, 2188096, 1048704, 65600 },
        { 21, 4355392, 2097280, 131136 },
        { 22, 8689984, 4194432, 262208 },
        { 23, 16965952, 8388736, 131136 },
        { 24, 33911104, 16777344, 262208 },
        { 25, 67572032, 33554560, 131136 },
        { 26, 135123264, 67108992, 131136 },
        { 27, 270225728, 134217856, 131136 },
        { 28, 540234048, 268435584, 131136 },
        { 29, 1080447296, 536871040, 131136 },
};

// The four scale flags; the test below expects the same size row under each of them, so the
// reported sizes must not vary with the flag.
const int32_t allFlags[] = { FftScaleForward, FftScaleInverse, FftScaleSymmetric, FftScaleNone };
} // namespace

// The third argument is an arbitrary 12345 here, and the expected rows do not depend on it.
TEST (RealFftSize, BaselineTableForEveryOrderAndFlag)
{
    for (const auto& row : baselineSizes)
        for (const int32_t flag : allFlags)
        {
            // Starting at -1 rather than 0 means an out that the call leaves unwritten cannot
            // match a row whose size is 0, as many init and work entries are.
            int32_t spec = -1, init = -1, work = -1;
            ASSERT_EQ (realFftGetSize (row.order, flag, 12345, &spec, &init, &work), FftStatusOk) << row.order;
            EXPECT_EQ (spec, row.specBytes) << "order " << row.order << " flag " << flag;
            EXPECT_EQ (init, row.initBytes) << "order " << row.order << " flag " << flag;
            EXPECT_EQ (work, row.workBytes) << "order " << row.order << " flag " << flag;
        }
}

namespace
{
// Pairs a processor class with its expected size rows and the name used for the test instance.
struct ClassSizes
{
    const char* name;
    ProcessorClass processorClass;
    const SizeRow* rows; // orders 0..29
};

// AVX and AVX2 share one table, so their set-ups must need the same bytes at every order; SSE2 is
// checked against the baseline rows.
const ClassSizes classSizes[] = {
    { "SSE2", ProcessorClassSSE2, baselineSizes },        { "SSSE3", ProcessorClassSSSE3, FftTest::ssse3Sizes },
    { "Atom", ProcessorClassAtom, FftTest::atomSizes },   { "SSE41", ProcessorClassSSE41, FftTest::sse41Sizes },
    { "AVX", ProcessorClassAVX, FftTest::avxSizes },      { "AVX2", ProcessorClassAVX2, FftTest::avxSizes },
};

// gtest calls PrintTo to show a parameter in failure output, and printing just the class name
// keeps those messages short.
void PrintTo (const ClassSizes& sizes, std::ostream* os) { *os << sizes.name; }

class RealFftClassSize : public testing::TestWithParam<ClassSizes>
{
};

// Labels a failing expectation with the order it concerns.
std::string where (const SizeRow& row) { return "order " + std::to_string (row.order); }
} // namespace

// What the class's own set-up and transforms need.
TEST_P (RealFftClassSize, OwnSizesOfEveryOrder)
{
    // realFftClassSizes works from the description alone, so this test runs even where the
    // processor cannot execute the class.
    const auto& description = realFftClassDescription (GetParam().processorClass);
    for (int order = 0; order <= maxOrder; ++order)
    {
        const auto& row = GetParam().rows[order];
        // Guards the table layout: row i must describe order i, or every comparison after it would
        // check the wrong order.
        ASSERT_EQ (row.order, order);
        const auto sizes = realFftClassSizes (description, order);
        EXPECT_EQ (sizes.specBytes, row.specBytes) << where (row);
        EXPECT_EQ (sizes.initBytes, row.initBytes) << where (row);
        EXPECT_EQ (sizes.workBytes, row.workBytes) << where (row);
    }
}

// The column sizes what its members set up: the class's own sizes for every order.
TEST_P (RealFftClassSize, ColumnSizesWhatItsMembersSetUp)
{
    // The column's members run the class's own code, so the test is skipped where the processor
    // lacks it.
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass);
    const FftTest::ClassColumn column { GetParam().processorClass };
    for (int order = 0; order <= maxOrder; ++order)
    {
        const auto& row = GetParam().rows[order];
        int32_t spec = -1, init = -1, work = -1;
        // The symmetric flag with a third argument of 0 must give the same sizes as the class
        // rows, which hold for every flag.
        ASSERT_EQ (column.members().getSize (order, FftScaleSymmetric, 0, &spec, &init, &work), FftStatusOk) << where (row);
        EXPECT_EQ (spec, row.specBytes) << where (row);
        EXPECT_EQ (init, row.initBytes) << where (row);
        EXPECT_EQ (work, row.workBytes) << where (row);
    }
    int32_t spec = 0, init = 0, work = 0;
    // Order 30 lies one past the last row and is rejected, as is flag 3, which is none of the four
    // scale flags.
    EXPECT_EQ (column.members().getSize (30, FftScaleNone, 0, &spec, &init, &work), FftStatusBadOrder);
    EXPECT_EQ (column.members().getSize (5, 3, 0, &spec, &init, &work), FftStatusBadFlag);
}

// Each instance is named after its class, so a failure reads as, for example,
// Classes/RealFftClassSize.OwnSizesOfEveryOrder/AVX2.
INSTANTIATE_TEST_SUITE_P (Classes, RealFftClassSize, testing::ValuesIn (classSizes),
                          [] (const auto& info) { return std::string (info.param.name); });

// The rows fix the order of the checks in realFftGetSize: a negative order first, then the null
// outs, then the flag, then an order above the maximum. Order 30 with a null out gives the
// null-pointer status, and order 30 with flag 3 gives the bad-flag status. Order -1 with a null
// out still gives bad order.
TEST (RealFftStatus, EntryPointChecksInOrder)
{
    int32_t a = 0, b = 0, c = 0;
    struct Row
    {
        const char* name;
        FftStatus got, expected;
    };
    // The calls run while the array is built, in list order, and each row keeps the returned
    // status next to the expected one.
    const Row sizeRows[] = {
        { "order 30", realFftGetSize (30, 8, 0, &a, &b, &c), FftStatusBadOrder },
        { "order 31", realFftGetSize (31, 8, 0, &a, &b, &c), FftStatusBadOrder },
        { "negative order", realFftGetSize (-1, 8, 0, &a, &b, &c), FftStatusBadOrder },
        { "order 30 with a null out", realFftGetSize (30, 8, 0, nullptr, &b, &c), FftStatusNullPointer },
        { "negative order before null", realFftGetSize (-1, 8, 0, nullptr, &b, &c), FftStatusBadOrder },
        { "null init out", realFftGetSize (5, 8, 0, &a, nullptr, &c), FftStatusNullPointer },
        { "null work out", realFftGetSize (5, 8, 0, &a, &b, nullptr), FftStatusNullPointer },
        { "flag 0", realFftGetSize (5, 0, 0, &a, &b, &c), FftStatusBadFlag },
        { "flag 3", realFftGetSize (5, 3, 0, &a, &b, &c), FftStatusBadFlag },
        { "order 30 passes the first order check, so a bad flag wins", realFftGetSize (30, 3, 0, &a, &b, &c), FftStatusBadFlag },
    };
    for (const auto& row : sizeRows)
        EXPECT_EQ (row.got, row.expected) << row.name;

    // 512 bytes is enough for the order-2 set-up below; the baseline spec size for orders 0 to 4
    // is 148 bytes.
    GuardedBuffer memory (512);
    RealFftSpec* spec = nullptr;
    const Row initRows[] = {
        { "null spec out", realFftInit (nullptr, 5, 8, 0, memory.bytes(), nullptr), FftStatusNullPointer },
        { "order 30", realFftInit (&spec, 30, 8, 0, memory.bytes(), nullptr), FftStatusBadOrder },
        { "negative order", realFftInit (&spec, -3, 8, 0, memory.bytes(), nullptr), FftStatusBadOrder },
        { "null spec memory", realFftInit (&spec, 5, 8, 0, nullptr, nullptr), FftStatusNullPointer },
        { "bad flag", realFftInit (&spec, 5, 5, 0, memory.bytes(), nullptr), FftStatusBadFlag },
    };
    for (const auto& row : initRows)
        EXPECT_EQ (row.got, row.expected) << row.name;
    EXPECT_EQ (spec, nullptr) << "a failed set-up leaves the out pointer alone";

    float data[4] = {};
    // Order 2 means 4 points, matching data. This valid record lets each transform row fail on its
    // single null argument alone.
    ASSERT_EQ (realFftInit (&spec, 2, 8, 0, memory.bytes(), nullptr), FftStatusOk);
    const Row transformRows[] = {
        { "forward null spec", realFftForward (data, data, nullptr, nullptr), FftStatusNullPointer },
        { "forward null src", realFftForward (nullptr, data, spec, nullptr), FftStatusNullPointer },
        { "forward null dst", realFftForward (data, nullptr, spec, nullptr), FftStatusNullPointer },
        { "inverse null spec", realFftInverse (data, data, nullptr, nullptr), FftStatusNullPointer },
        { "inverse null src", realFftInverse (nullptr, data, spec, nullptr), FftStatusNullPointer },
        { "inverse null dst", realFftInverse (data, nullptr, spec, nullptr), FftStatusNullPointer },
    };
    for (const auto& row : transformRows)
        EXPECT_EQ (row.got, row.expected) << row.name;

    // Overwriting the id makes the record no longer one that realFftInit produced, and both
    // transforms report that as the wrong spec.
    spec->id = 5;
    EXPECT_EQ (realFftForward (data, data, spec, nullptr), FftStatusWrongSpec);
    EXPECT_EQ (realFftInverse (nullptr, data, spec, nullptr), FftStatusWrongSpec) << "the record is checked before src";
    // The guards show that neither the failed set-ups nor the valid one wrote outside the 512
    // bytes.
    EXPECT_TRUE (memory.guardsIntact());
}

TEST (RealFftStatus, FailedSetUpNeverLeavesAValidRecord)
{
    GuardedBuffer memory (20000);
    // The record lands at the start of this buffer, as the id assert confirms, so header lets the
    // test read the id even after a call that hands back no record.
    auto* header = reinterpret_cast<RealFftSpec*> (memory.bytes());
    RealFftSpec* spec = nullptr;

    ASSERT_EQ (realFftInit (&spec, 5, 8, 0, memory.bytes(), nullptr), FftStatusOk);
    ASSERT_EQ (header->id, realFftSpecId);
    // Re-initialising the same memory with flag 7 must not leave the earlier valid id behind.
    EXPECT_EQ (realFftInit (&spec, 5, 7, 0, memory.bytes(), nullptr), FftStatusBadFlag);
    EXPECT_EQ (header->id, 0) << "a bad flag clears the id";

    // Orders above 10 need the init buffer for their sine table.
    spec = nullptr;
    // The baseline rows give order 11 an init size of 2176 bytes and order 10 an init size of 0.
    // The failure must also leave the cleared id and the null out as they were.
    EXPECT_EQ (realFftInit (&spec, 11, 8, 0, memory.bytes(), nullptr), FftStatusNullPointer);
    EXPECT_EQ (header->id, 0);
    EXPECT_EQ (spec, nullptr);
    EXPECT_EQ (realFftInit (&spec, 10, 8, 0, memory.bytes(), nullptr), FftStatusOk) << "order 10 needs none";
    EXPECT_TRUE (memory.guardsIntact());
}

TEST (RealFftAllocator, AlignedAndSized)
{
    // Zero and negative counts give null rather than a block, and freeAligned must accept null.
    EXPECT_EQ (allocAlignedBytes (0), nullptr);
    EXPECT_EQ (allocAlignedBytes (-5), nullptr);
    EXPECT_EQ (allocAlignedFloats (0), nullptr);
    EXPECT_EQ (allocAlignedFloats (INT32_MIN), nullptr);
    freeAligned (nullptr);

    for (const int32_t n : { 1, 3, 64, 1000 })
    {
        uint8_t* bytes = allocAlignedBytes (n);
        float* floats = allocAlignedFloats (n);
        ASSERT_NE (bytes, nullptr);
        ASSERT_NE (floats, nullptr);
        // Both allocators return 64-byte aligned blocks for any count, odd ones such as 3
        // included.
        EXPECT_EQ (reinterpret_cast<uintptr_t> (bytes) % 64, 0u);
        EXPECT_EQ (reinterpret_cast<uintptr_t> (floats) % 64, 0u);
        std::memset (bytes, 0xFF, size_t (n)); // the whole block is usable (ASan checks the bounds)
        std::fill (floats, floats + n, 1.0f);
        freeAligned (bytes);
        freeAligned (floats);
    }
}

TEST (RealFftTables, QuarterWaveSineTableIsExact)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    // The table covers a quarter period of a 1024-point circle in 257 entries, k = 0 to 256. Each
    // entry must equal the long double sine rounded once to float, bit for bit, so entry 256 is
    // sin(pi/2) = 1.
    for (int k = 0; k <= 256; ++k)
        ASSERT_EQ (floatBits (quarterWaveSineTable[k]), floatBits ((float) sinl (2.0L * pi * k / 1024.0L))) << k;
    EXPECT_EQ (quarterWaveSineTable[0], 0.0f);
    EXPECT_EQ (quarterWaveSineTable[256], 1.0f);
}

TEST (RealFftTables, SineTablesOfSmallAndLargeOrders)
{
    // Order 5 means 32 points, so its table holds N/4 + 1 = 9 floats, which is 36 bytes.
    GuardedBuffer small (9 * 4);
    float* end = buildSineTable (5, small.floats());
    // The order-5 table reads the 1024-point quarter table at a stride of 1024 / 32 = 32, so entry
    // j is quarterWaveSineTable[32 j] exactly.
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ (floatBits (small.floats()[j]), floatBits (quarterWaveSineTable[32 * j])) << j;
    EXPECT_EQ (small.floats()[8], 1.0f);
    // The returned pointer is the table's end rounded up to a 64-byte boundary, where a following
    // table can start.
    EXPECT_EQ (end, alignUp64 (small.floats() + 9));
    EXPECT_TRUE (small.guardsIntact());

    // Order 11 means 2048 points, a finer step than the 1024-point table holds. Its 513 entries
    // are checked within 6e-8 of the double sine, with sin(pi/4) at entry 256 and 1 at entry 512
    // exactly.
    GuardedBuffer large (513 * 4);
    buildSineTable (11, large.floats());
    EXPECT_EQ (large.floats()[256], (float) std::sin (3.14159265358979323846 / 4));
    EXPECT_EQ (large.floats()[512], 1.0f);
    for (int j = 0; j <= 512; ++j)
        EXPECT_NEAR (large.floats()[j], std::sin (2 * 3.14159265358979323846 * j / 2048), 6e-8) << j;
    EXPECT_TRUE (large.guardsIntact());
}

TEST (RealFftTables, SplitTablesOfOrderTwelve)
{
    // With n = 4096 the sine table has n/4 + 1 = 1025 floats, and each split table has n/2 = 2048
    // floats (2n bytes), which is where both builders must return.
    const int order = 12, n = 1 << order;
    GuardedBuffer sineMemory ((n / 4 + 1) * 4);
    buildSineTable (order, sineMemory.floats());
    const float* sine = sineMemory.floats();
    GuardedBuffer forward (2 * n), inverse (2 * n);
    EXPECT_EQ (buildSplitTwiddlesForward (order, sine, order, forward.floats()), forward.floats() + n / 2);
    EXPECT_EQ (buildSplitTwiddlesInverse (order, sine, order, inverse.floats()), inverse.floats() + n / 2);

    // First group: lanes k = 2, 1, 4, 3.
    const int lanes[4] = { 2, 1, 4, 3 };
    // Each group holds eight floats: four lanes of the first value, then the same four lanes of
    // the second. That gives 2048 / 8 = 256 groups of four, one entry for each k = 1 to n/4. The
    // cosine is read backwards from the sine table as sine[n/4 - k].
    for (int lane = 0; lane < 4; ++lane)
    {
        const int k = lanes[lane];
        const float c = sine[n / 4 - k], s = sine[k];
        EXPECT_EQ (floatBits (forward.floats()[lane]), floatBits (0.5f * c)) << k;
        EXPECT_EQ (floatBits (forward.floats()[4 + lane]), floatBits ((float) (0.5 - 0.5 * (double) s))) << k;
        EXPECT_EQ (floatBits (inverse.floats()[lane]), floatBits (c)) << k;
        EXPECT_EQ (floatBits (inverse.floats()[4 + lane]), floatBits (-s)) << k;
    }
    // k = N/4 is lane 2 of the last group.
    const float* last = forward.floats() + n / 2 - 8;
    // At k = n/4 the cosine is sine[0] = 0 and the sine is sine[n/4] = 1. So the forward second
    // value is 0.5 - 0.5 = 0 and the inverse one is -1.
    EXPECT_EQ (floatBits (last[2]), 0u);
    EXPECT_EQ (floatBits (last[6]), 0u);
    const float* lastInverse = inverse.floats() + n / 2 - 8;
    EXPECT_EQ (floatBits (lastInverse[2]), 0u);
    EXPECT_EQ (lastInverse[6], -1.0f);
    EXPECT_TRUE (forward.guardsIntact() && inverse.guardsIntact());
}

// Orders 5 and 6 are checked with each flag's scale words and multiplier. The multiplier is 1/32
// for 32 points under forward or inverse, 1/sqrt(64) = 1/8 under symmetric, and 0 when nothing is
// scaled.
TEST (RealFftSetUp, HeaderWordsOfTheDirectBand)
{
    struct Row
    {
        int order;
        int32_t flag;
        int32_t scaleForward, scaleInverse;
        float scale;
    };
    const Row rows[] = {
        { 5, FftScaleForward, 1, 0, 1.0f / 32 },
        { 5, FftScaleInverse, 0, 1, 1.0f / 32 },
        { 6, FftScaleSymmetric, 1, 1, (float) (1.0 / std::sqrt (64.0)) },
        { 6, FftScaleNone, 0, 0, 0.0f },
    };
    for (const auto& row : rows)
    {
        int32_t specBytes = 0, initBytes = 0, workBytes = 0;
        ASSERT_EQ (realFftGetSize (row.order, row.flag, 0, &specBytes, &initBytes, &workBytes), FftStatusOk);
        // The record must come out 64-byte aligned with the same layout wherever the memory
        // starts, within just the queried size; offsets 4 and 36 put the start off every 64-byte
        // boundary.
        for (const size_t offset : { size_t (0), size_t (4), size_t (36) })
        {
            // The spec memory of the queried size, at any alignment.
            GuardedBuffer memory (size_t (specBytes), offset);
            // Filling with 0x5A means every word expected to be 0 must have been written by the
            // set-up rather than left over from the memory.
            std::memset (memory.bytes(), 0x5A, memory.sizeInBytes());
            RealFftSpec* spec = nullptr;
            ASSERT_EQ (realFftInit (&spec, row.order, row.flag, 77, memory.bytes(), nullptr), FftStatusOk);
            const auto* words = reinterpret_cast<const int32_t*> (spec);
            EXPECT_EQ (reinterpret_cast<uintptr_t> (spec) % 64, 0u);
            // Word 0 holds 6 for both direct-band orders, and word 5 echoes the fourth argument
            // given to realFftInit.
            EXPECT_EQ (words[0], 6);
            EXPECT_EQ (words[1], row.order);
            EXPECT_EQ (words[2], row.scaleForward);
            EXPECT_EQ (words[3], row.scaleInverse);
            EXPECT_EQ (spec->scale, row.scale);
            EXPECT_EQ (words[5], 77);
            EXPECT_EQ (words[6], 0) << "no work buffer in the direct band";
            for (const int unused : { 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 20 })
                EXPECT_EQ (words[unused], 0) << "word " << unused;
            // Split tables at the first 64-byte boundary after the header, then 2N bytes on.
            EXPECT_EQ (spec->splitTwiddlesForwardOffset, 128u);
            // For order 5 this puts the inverse table at 128 + 64 = 192.
            EXPECT_EQ (spec->splitTwiddlesInverseOffset, 128u + 2u * (1u << row.order));
            // Index 4 is the first lane of the first group's second value, and the lane order 2,
            // 1, 4, 3 makes it k = 2. On a 2^order-point circle that is quarter-table index (1024
            // >> order) * 2, which is 64 for order 5.
            EXPECT_EQ (spec->splitTwiddlesForward()[4], (float) (0.5 - 0.5 * (double) quarterWaveSineTable[(1024 >> row.order) * 2]))
                << "entry k = 2 of the forward table";
            EXPECT_TRUE (memory.guardsIntact()) << "order " << row.order << " offset " << offset;
        }
    }
}

// In the radix-4 band a bit-reversal table and twiddles come before the split tables. The two
// split tables stay 2N bytes apart: 704 + 256 = 960 for order 7, and 4736 + 2048 = 6784 for order
// 10.
TEST (RealFftSetUp, HeaderWordsAndTableOffsetsOfTheRadix4Band)
{
    struct Row
    {
        int order;
        uint32_t twiddles, splitForward, splitInverse;
        int32_t workBufferBytes;
    };
    const Row rows[] = {
        { 7, 192, 704, 960, 512 },
        { 10, 640, 4736, 6784, 4096 },
    };
    for (const auto& row : rows)
    {
        int32_t specBytes = 0, initBytes = 0, workBytes = 0;
        ASSERT_EQ (realFftGetSize (row.order, FftScaleInverse, 0, &specBytes, &initBytes, &workBytes), FftStatusOk);
        GuardedBuffer memory (size_t (specBytes), 20);
        RealFftSpec* spec = nullptr;
        ASSERT_EQ (realFftInit (&spec, row.order, FftScaleInverse, 0, memory.bytes(), nullptr), FftStatusOk);
        EXPECT_EQ (spec->bitReversalTableOffset, 84u);
        EXPECT_EQ (spec->twiddlesOffset, row.twiddles);
        EXPECT_EQ (spec->splitTwiddlesForwardOffset, row.splitForward);
        EXPECT_EQ (spec->splitTwiddlesInverseOffset, row.splitInverse);
        EXPECT_EQ (spec->workBufferBytes, row.workBufferBytes);
        // The record needs 4N bytes (512 and 4096), and the baseline work sizes are exactly 64
        // more (576 and 4160), room for aligning the buffer to 64 bytes.
        EXPECT_LE (spec->workBufferBytes + 64, workBytes) << "the queried work buffer holds the record's need";
        EXPECT_TRUE (memory.guardsIntact()) << "order " << row.order;
    }

    // Order 7: the bit-reversal table of 16 entries and its terminator.
    GuardedBuffer memory (1408);
    RealFftSpec* spec = nullptr;
    ASSERT_EQ (realFftInit (&spec, 7, FftScaleNone, 0, memory.bytes(), nullptr), FftStatusOk);
    // Sixteen entries, each twice the 4-bit reversal of its index, followed by a terminating 0.
    // For example, index 1 reverses to 8, giving 16. 1408 bytes is order 7's baseline spec size.
    const int32_t expected[] = { 0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30, 0 };
    EXPECT_TRUE (std::equal (std::begin (expected), std::end (expected), spec->bitReversalTable()));
}
