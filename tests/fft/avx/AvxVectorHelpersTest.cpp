// The vector helpers of the AVX and AVX2 classes: the same bytes as memset and memcpy, products
// rounded once, the statuses of the checks, and the exact lengths and addresses at which each
// helper changes its way.

#include "fft/avx/vector/AvxVectorHelperPaths.h"
#include "fft/avx/vector/AvxVectorHelpers.h"
#include "NamedRows.h"
#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Quellmark::Fft;
using FftTest::floatBits;
using FftTest::GuardedBuffer;
namespace Paths = AvxVectorHelperPaths;

namespace
{
// One class's helpers.
struct Helpers
{
    // Identifies the class, both to skip classes this processor cannot run and to name test
    // instances and failure messages.
    ProcessorClass processorClass;
    // Takes a byte count; zeroFloats on the next line takes a float count instead, and zeroAt
    // converts between the two by dividing by 4.
    FftStatus (*zeroFill) (void*, int32_t);
    FftStatus (*zeroFloats) (float*, int32_t);
    FftStatus (*multiply) (float, float*, int32_t);
    // Source first, then destination, then the byte count, as copyAt calls it.
    FftStatus (*copy) (const void*, void*, int32_t);
    // Returns no status, so StreamingZeroFillIsExact can only check the bytes and the guards.
    void (*streaming) (void*, int64_t);
};

// The two parameter values shared by both suites; the limits test also loops over these two itself
// and skips whichever class the processor lacks.
const Helpers avxHelpers { ProcessorClassAVX, zeroFill_AVX, zeroFloats_AVX, multiplyByConstantInPlace_AVX, copyByteBlock_AVX,
                           zeroFillStreaming_AVX };
const Helpers avx2Helpers { ProcessorClassAVX2, zeroFill_AVX2, zeroFloats_AVX2, multiplyByConstantInPlace_AVX2,
                            copyByteBlock_AVX2, zeroFillStreaming_AVX2 };

// Found by googletest through argument-dependent lookup, so a failing Helpers parameter prints as
// the class name instead of raw bytes.
void PrintTo (const Helpers& helpers, std::ostream* os) { *os << realFftClassDescription (helpers.processorClass).name; }

class AvxVectorHelpers : public testing::TestWithParam<Helpers>
{
protected:
    // The limits suite below has no such fixture and checks each class's features inside its body
    // instead.
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
};

// An empty range counts as all zero.
bool allZero (const uint8_t* p, size_t bytes)
{
    return std::all_of (p, p + bytes, [] (uint8_t b) { return b == 0; });
}

// Zeroes `bytes` bytes (or bytes / 4 floats) at an offset from a 64-byte boundary.
FftStatus zeroAt (const Helpers& helpers, bool floats, int64_t bytes, size_t offset, bool& exact)
{
    // The 0x77 fill makes any byte the helper skips stay non-zero, and the guard check catches any
    // write past either end.
    GuardedBuffer target (size_t (bytes), offset);
    std::memset (target.bytes(), 0x77, size_t (bytes));
    // For floats the caller passes a byte count that is a multiple of 4; the helper receives bytes
    // / 4 floats, e.g. 4 * 0x80000 bytes become 0x80000 floats.
    const FftStatus status = floats ? helpers.zeroFloats (target.floats(), int32_t (bytes / 4))
                                    : helpers.zeroFill (target.bytes(), int32_t (bytes));
    exact = allZero (target.bytes(), size_t (bytes)) && target.guardsIntact();
    return status;
}

// Copies `bytes` bytes between offsets from 64-byte boundaries.
FftStatus copyAt (const Helpers& helpers, int64_t bytes, size_t srcOffset, size_t dstOffset, bool& exact)
{
    GuardedBuffer from (size_t (bytes), srcOffset), to (size_t (bytes), dstOffset);
    for (int64_t i = 0; i < bytes; ++i)
        from.bytes()[i] = uint8_t (i * 131 + i / 251 + 1);
    const FftStatus status = helpers.copy (from.bytes(), to.bytes(), int32_t (bytes));
    // Both guards are checked, so neither a write past the destination nor one past the source
    // goes unnoticed.
    exact = std::memcmp (from.bytes(), to.bytes(), size_t (bytes)) == 0 && to.guardsIntact() && from.guardsIntact();
    return status;
}

// Scales n floats at a byte offset; every product must be x c rounded once.
FftStatus scaleAt (const Helpers& helpers, int64_t n, size_t offset, float c, bool& exact)
{
    // Seeding with n makes the data differ from length to length while each run stays
    // reproducible.
    const auto source = FftTest::randomSignal (int (n), unsigned (n));
    GuardedBuffer buffer (size_t (n) * 4, offset);
    std::memcpy (buffer.bytes(), source.data(), size_t (n) * 4);
    const FftStatus status = helpers.multiply (c, reinterpret_cast<float*> (buffer.bytes()), int32_t (n));
    exact = buffer.guardsIntact();
    for (int64_t i = 0; i < n; ++i)
    {
        float got;
        // The float is read through memcpy because the offset need not be a multiple of 4.
        std::memcpy (&got, buffer.bytes() + 4 * i, 4);
        // The expected value is the single float product, and bit patterns are compared, so a
        // fused or doubly rounded product, or a zero of the wrong sign, fails.
        exact = exact && floatBits (got) == floatBits (source[size_t (i)] * c);
    }
    return status;
}
} // namespace

// Each call runs when the array is built, in row order; the rows with a null pointer and a bad
// length at once show that the null check comes first.
TEST_P (AvxVectorHelpers, StatusesOfTheChecks)
{
    const auto& h = GetParam();
    uint8_t byte = 1;
    float value = 2.0f;
    struct Row
    {
        const char* name;
        FftStatus got, expected;
    } rows[] = {
        { "zeroFill null", h.zeroFill (nullptr, 4), FftStatusNullPointer },
        { "zeroFill null before length", h.zeroFill (nullptr, 0), FftStatusNullPointer },
        { "zeroFill 0 bytes", h.zeroFill (&byte, 0), FftStatusBadLength },
        { "zeroFill -1 bytes", h.zeroFill (&byte, -1), FftStatusBadLength },
        { "zeroFloats null", h.zeroFloats (nullptr, -1), FftStatusNullPointer },
        { "zeroFloats 0", h.zeroFloats (&value, 0), FftStatusBadLength },
        { "multiply null", h.multiply (2.0f, nullptr, 0), FftStatusNullPointer },
        { "multiply 0 floats", h.multiply (2.0f, &value, 0), FftStatusBadLength },
        { "multiply -5 floats", h.multiply (2.0f, &value, -5), FftStatusBadLength },
        { "copy null source", h.copy (nullptr, &byte, 1), FftStatusNullPointer },
        { "copy null destination", h.copy (&byte, nullptr, 0), FftStatusNullPointer },
        { "copy 0 bytes", h.copy (&byte, &byte, 0), FftStatusBadLength },
    };
    for (const auto& row : rows)
        EXPECT_EQ (row.got, row.expected) << row.name;
    // The failing calls, including the copy from byte to itself, leave the memory they were given
    // as it was.
    EXPECT_EQ (byte, 1);
    EXPECT_EQ (value, 2.0f);
}

TEST_P (AvxVectorHelpers, SpecialScales)
{
    const auto& h = GetParam();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float untouched[20] = { nan, 5.0f };
    EXPECT_EQ (h.multiply (1.0f, untouched, 20), FftStatusOk);
    EXPECT_TRUE (std::isnan (untouched[0])) << "scale 1 leaves the data alone, NaN included";

    // Multiplying would give -0 for the -3.0 values and NaN at index 7, so all-zero bits show that
    // a zero scale writes +0 instead of multiplying.
    for (const float zero : { 0.0f, -0.0f })
    {
        float values[40];
        std::fill (std::begin (values), std::end (values), -3.0f);
        values[7] = nan;
        EXPECT_EQ (h.multiply (zero, values, 40), FftStatusOk);
        for (const float v : values)
            EXPECT_EQ (floatBits (v), 0u) << "scale 0 writes +0 everywhere";
    }

    // The 15 floats that start at zero also become NaN, since 0 times NaN is NaN.
    float scaled[17] = { 1.0f, 2.0f };
    EXPECT_EQ (h.multiply (nan, scaled, 17), FftStatusOk);
    EXPECT_TRUE (std::all_of (std::begin (scaled), std::end (scaled), [] (float v) { return std::isnan (v); }));
}

// Every short length at every alignment: zeroing, copying (source and destination apart by
// any amount) and scaling.
TEST_P (AvxVectorHelpers, ExactAtEveryShortLengthAndAlignment)
{
    const auto& h = GetParam();
    // Lengths 1 to 70 one by one, then 93, 116, .. 300; offsets 0 to 8, then 15, 22, .. 57.
    for (int64_t n = 1; n <= 300; n += (n < 70 ? 1 : 23))
        for (size_t offset = 0; offset < 64; offset += (offset < 8 ? 1 : 7))
        {
            bool exact = false;
            ASSERT_EQ (zeroAt (h, false, n, offset, exact), FftStatusOk);
            ASSERT_TRUE (exact) << "zero " << n << " at " << offset;
            // The source sits at (5 offset) mod 64, e.g. 35 for a destination at 7, so source and
            // destination alignments differ in most cases.
            ASSERT_EQ (copyAt (h, n, (offset * 5) % 64, offset, exact), FftStatusOk);
            ASSERT_TRUE (exact) << "copy " << n << " to " << offset;
            ASSERT_EQ (scaleAt (h, n, offset, 0.3f, exact), FftStatusOk);
            ASSERT_TRUE (exact) << "scale " << n << " at " << offset;
        }
}

// The streaming stores themselves (which run only where a block outgrows the largest cache),
// from any alignment, with every tail.
TEST_P (AvxVectorHelpers, StreamingZeroFillIsExact)
{
    // The streaming helper is called directly, whatever the size, so tails of 1 to 63 bytes after
    // whole 64-byte blocks are reached here without megabyte buffers.
    for (const int64_t bytes : { 64, 65, 127, 128, 200, 4095, 4096 + 63 })
        for (const size_t offset : { 0u, 1u, 16u, 33u, 63u })
        {
            GuardedBuffer target (size_t (bytes), offset);
            std::memset (target.bytes(), 0x77, size_t (bytes));
            GetParam().streaming (target.bytes(), bytes);
            EXPECT_TRUE (allZero (target.bytes(), size_t (bytes)) && target.guardsIntact()) << bytes << " at " << offset;
        }
}

namespace
{
enum class Operation
{
    ZeroBytes,
    ZeroFloats,
    Copy,
    Scale
};

// A length (bytes, or floats for ZeroFloats and Scale) and addresses next to a switch, with the
// status the entry function returns and the way it takes.
struct LimitRow
{
    // Labels the row in failure output; rowName, passed to the instantiation below, names each
    // instance.
    const char* name;
    Operation operation;
    bool avx2Only;
    int64_t length;
    size_t offset, secondOffset; // destination, and source for copies
    // Compared with the Paths predicate's answer in switchTaken, not with anything the helper
    // reports.
    bool expectedSwitch;         // large zero kernel, string moves, aligning copy, aligned blocks
    // Every row in limitRows keeps this default.
    FftStatus expectedStatus = FftStatusOk;
};

// Asks the Paths predicates which way a row goes, without running any helper and independent of
// the processor.
bool switchTaken (const LimitRow& row)
{
    // 64 + offset gives an address whose remainder modulo 64 is the row's offset, as GuardedBuffer
    // places data at an offset from a 64-byte boundary.
    const auto address = [] (size_t offset) { return uintptr_t (64 + offset); };
    switch (row.operation)
    {
        case Operation::ZeroBytes: return Paths::zeroFillTakesLargeKernel (row.length);
        // A float count is turned into bytes, so 0x80000 floats meet the same 2 MB limit as
        // 0x200000 bytes.
        case Operation::ZeroFloats: return Paths::zeroFillTakesLargeKernel (4 * row.length);
        case Operation::Copy:
            return row.avx2Only ? Paths::smallCopyForm_AVX2 (row.length) == Paths::SmallCopyForm::AlignedBlocks
                                : Paths::copyTakesStringMoves (row.length);
        // Only the AVX2 form is asked for, and every Scale row is marked avx2Only.
        case Operation::Scale: return Paths::scaleForm_AVX2 (address (row.offset), row.length) != Paths::ScaleForm::FloatByFloat;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

// Rows in pairs on either side of each limit: above 0x200000 bytes for the large zero kernel,
// 32768 bytes for string moves, 225 bytes for the AVX2 aligned copy, and 33 floats at an odd
// address for the AVX2 scale.
const LimitRow limitRows[] = {
    { "ZeroTwoMegabytesMinusOne", Operation::ZeroBytes, false, 0x200000 - 1, 0, 0, false },
    { "ZeroTwoMegabytes", Operation::ZeroBytes, false, 0x200000, 3, 0, false },
    { "ZeroTwoMegabytesPlusOne", Operation::ZeroBytes, false, 0x200000 + 1, 5, 0, true },
    { "ZeroFloatsTwoMegabytesMinusOneFloat", Operation::ZeroFloats, false, 0x80000 - 1, 4, 0, false },
    { "ZeroFloatsTwoMegabytes", Operation::ZeroFloats, false, 0x80000, 0, 0, false },
    { "ZeroFloatsTwoMegabytesPlusOneFloat", Operation::ZeroFloats, false, 0x80000 + 1, 8, 0, true },
    { "ZeroTwoHundredFiftyFiveBytes", Operation::ZeroBytes, false, 255, 0, 0, false },
    { "ZeroFortyThousandBytesFromTheEnd", Operation::ZeroBytes, false, 40020, 32, 0, false },
    { "ZeroFortyThousandBytesOffTheBoundary", Operation::ZeroBytes, false, 40020, 7, 0, false },
    { "CopyJustBelowThirtyTwoKilobytes", Operation::Copy, false, 32767, 0, 0, false },
    { "CopyThirtyTwoKilobytes", Operation::Copy, false, 32768, 0, 0, true },
    { "CopyAcrossAnOddAddressDifference", Operation::Copy, false, 32768 + 5, 3, 0, true },
    { "CopyAcrossADifferenceOfTwo", Operation::Copy, false, 40000 + 3, 1, 3, true },
    { "CopyAcrossADifferenceOfFour", Operation::Copy, false, 40000 + 7, 5, 1, true },
    { "Avx2CopyOf224Bytes", Operation::Copy, true, 224, 5, 0, false },
    { "Avx2CopyOf225Bytes", Operation::Copy, true, 225, 5, 0, true },
    { "Avx2ScaleOf32FloatsAtAnOddAddress", Operation::Scale, true, 32, 1, 0, true },
    { "Avx2ScaleOf33FloatsAtAnOddAddress", Operation::Scale, true, 33, 1, 0, false },
    { "Avx2ScaleOf33FloatsOnAFloatBoundary", Operation::Scale, true, 33, 4, 0, true },
};

// Has no SetUp, so the predicate check in each row runs even on a processor without AVX.
class AvxVectorHelperLimits : public testing::TestWithParam<LimitRow>
{
};
} // namespace

// Each helper of both classes gives the exact bytes and status on both sides of its switch.
TEST_P (AvxVectorHelperLimits, ExactBytesAndStatusNextToTheSwitch)
{
    const auto& row = GetParam();
    // Checked once per row, before any class is run.
    EXPECT_EQ (switchTaken (row), row.expectedSwitch);
    for (const auto& helpers : { avxHelpers, avx2Helpers })
    {
        // Skips a class this processor lacks, and the AVX class for rows that describe only the
        // AVX2 class's switch.
        if (! FftTest::missingFeaturesOfThisProcessor (helpers.processorClass).empty()
            || (row.avx2Only && helpers.processorClass != ProcessorClassAVX2))
            continue;
        bool exact = false;
        // -1 stays only if no case below matches.
        FftStatus status = -1;
        switch (row.operation)
        {
            case Operation::ZeroBytes: status = zeroAt (helpers, false, row.length, row.offset, exact); break;
            // row.length counts floats here; zeroAt divides the 4 * length bytes by 4 again.
            case Operation::ZeroFloats: status = zeroAt (helpers, true, 4 * row.length, row.offset, exact); break;
            // secondOffset is the source's offset and offset the destination's, the reverse of
            // copyAt's parameter order.
            case Operation::Copy: status = copyAt (helpers, row.length, row.secondOffset, row.offset, exact); break;
            case Operation::Scale: status = scaleAt (helpers, row.length, row.offset, 0.7f, exact); break;
        }
        EXPECT_EQ (status, row.expectedStatus) << realFftClassDescription (helpers.processorClass).name;
        EXPECT_TRUE (exact) << realFftClassDescription (helpers.processorClass).name;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, AvxVectorHelperLimits, testing::ValuesIn (limitRows), rowName);

// Names each instance after its class.
INSTANTIATE_TEST_SUITE_P (Classes, AvxVectorHelpers, testing::Values (avxHelpers, avx2Helpers),
                          [] (const auto& info) { return std::string (realFftClassDescription (info.param.processorClass).name); });

// The string moves' element follows the lowest differing address bit.
TEST (AvxVectorHelperPaths, StringMoveWidths)
{
    // The width is the lowest set bit of the XOR of the two addresses: 0x1002 ^ 0x2000 = 0x3002
    // gives 2, 0x1004 ^ 0x2000 = 0x3004 gives 4, and an odd XOR gives 1.
    EXPECT_EQ (Paths::stringMoveWidth (0x1000, 0x2001), 1);
    EXPECT_EQ (Paths::stringMoveWidth (0x1003, 0x2000), 1);
    EXPECT_EQ (Paths::stringMoveWidth (0x1002, 0x2000), 2);
    EXPECT_EQ (Paths::stringMoveWidth (0x1003, 0x2001), 2);
    EXPECT_EQ (Paths::stringMoveWidth (0x1004, 0x2000), 4);
    EXPECT_EQ (Paths::stringMoveWidth (0x1001, 0x2005), 4);
}

// Streaming needs a block above 2 MB, a known cache size and a block larger than it.
TEST (AvxVectorHelperPaths, LargeZeroBlocksStreamOnlyPastAKnownCache)
{
    // 8 << 20 fits in int and in the int32_t cache sizes below.
    constexpr int64_t eightMegabytes = 8 << 20;
    struct Row
    {
        const char* name;
        int64_t bytes;
        FftStatus cacheStatus;
        int32_t cacheBytes;
        bool streams;
    } rows[] = {
        { "8 MB in an 8 MB cache", eightMegabytes, FftStatusOk, int32_t (eightMegabytes), false },
        { "8 MB + 1 past an 8 MB cache", eightMegabytes + 1, FftStatusOk, int32_t (eightMegabytes), true },
        { "2 MB + 1 past a 1 MB cache", 0x200001, FftStatusOk, 1 << 20, true },
        { "2 MB past a 1 MB cache: the small kernel", 0x200000, FftStatusOk, 1 << 20, false },
        { "no cache description", eightMegabytes + 1, FftStatusCacheSizeUnknown, 0, false },
        { "a processor that cannot be asked", eightMegabytes + 1, FftStatusCpuNotSupported, 0, false },
        { "a size of 0 reported as known", eightMegabytes + 1, FftStatusOk, 0, false },
    };
    // Streaming needs a status of Ok, a non-zero cache size, and a block both above 0x200000 and
    // above that size: 0x200000 bytes past a 1 MB cache still takes the small kernel.
    for (const auto& row : rows)
        EXPECT_EQ (Paths::zeroFillStreams (row.bytes, row.cacheStatus, row.cacheBytes), row.streams) << row.name;
}

// Below 16 floats every scaling goes float by float; the AVX class aligns its blocks from 16
// floats on, the AVX2 class only from 33.
TEST (AvxVectorHelperPaths, ScaleForms)
{
    using Form = Paths::ScaleForm;
    // At 0x1004 the head to the next 32-byte boundary is 28 bytes, 7 floats: 23 floats leave 16
    // after it and the AVX class takes AlignedBlocks, 22 leave 15 and it goes float by float, as
    // 15 aligned floats do. At 0x101C the head is 1 float, so 33 floats leave 32.
    struct Row
    {
        const char* name;
        uintptr_t address;
        int64_t n;
        Form avx, avx2;
    } rows[] = {
        { "15 aligned", 0x1000, 15, Form::FloatByFloat, Form::FloatByFloat },
        { "16 aligned", 0x1000, 16, Form::AlignedBlocks, Form::BlocksFromTheFront },
        { "16 odd", 0x1001, 16, Form::FloatByFloat, Form::BlocksFromTheFront },
        { "23 with a head of 7", 0x1004, 23, Form::AlignedBlocks, Form::BlocksFromTheFront },
        { "22 with a head of 7", 0x1004, 22, Form::FloatByFloat, Form::BlocksFromTheFront },
        { "32 odd", 0x1003, 32, Form::FloatByFloat, Form::BlocksFromTheFront },
        { "33 odd", 0x1003, 33, Form::FloatByFloat, Form::FloatByFloat },
        { "33 with a head of 1", 0x101C, 33, Form::AlignedBlocks, Form::AlignedBlocks },
    };
    for (const auto& row : rows)
    {
        // Both classes' forms are checked at the same address and length, so each row contrasts
        // them directly.
        EXPECT_EQ (Paths::scaleForm_AVX (row.address, row.n), row.avx) << row.name;
        EXPECT_EQ (Paths::scaleForm_AVX2 (row.address, row.n), row.avx2) << row.name;
    }
}
