// The vector helpers of the SSSE3, Atom and SSE4.1 classes: the same bytes as memset and
// memcpy, products rounded once, the statuses of the checks, the ways they take next to each
// switch, and when large blocks bypass the cache.

#include "fft/classes/LargeCacheDescriptors.h"
#include "fft/sse/vector/SseVectorHelperPaths.h"
#include "fft/sse/vector/SseVectorHelpers.h"
#include "NamedRows.h"
#include "SseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace Quellmark::Fft;
using FftTest::floatBits;
namespace Paths = SseVectorHelperPaths;

namespace
{
// One class's helpers.
struct Helpers
{
    // The class whose description, features and test name go with these helpers; the parameterized
    // tests skip a row through it when this processor lacks that class's features.
    ProcessorClass processorClass;
    FftStatus (*zeroFill) (void*, int32_t);
    FftStatus (*zeroFloats) (float*, int32_t);
    FftStatus (*multiply) (float, float*, int32_t);
    FftStatus (*copy) (const void*, void*, int32_t);
    // Takes the processor to ask as a CpuidSource and returns a pointer; copyAt counts a call as
    // successful only when that pointer is the destination.
    void* (*copyAsking) (const void*, void*, int32_t, const CpuidSource&);
};

const Helpers ssse3Helpers { ProcessorClassSSSE3, zeroFill_SSSE3, zeroFloats_SSSE3, multiplyByConstantInPlace_SSSE3,
                             copyByteBlock_SSSE3, copyByteBlockKernelAsking_SSSE3 };
const Helpers atomHelpers { ProcessorClassAtom, zeroFill_Atom, zeroFloats_Atom, multiplyByConstantInPlace_Atom,
                            copyByteBlock_Atom, copyByteBlockKernelAsking_Atom };
// The SSE4.1 entry carries its own zero, scale and copy functions but the SSSE3 copy kernel that
// asks the processor.
const Helpers sse41Helpers { ProcessorClassSSE41, zeroFill_SSE41, zeroFloats_SSE41, multiplyByConstantInPlace_SSE41,
                             copyByteBlock_SSE41, copyByteBlockKernelAsking_SSSE3 };
// Order of classes for every loop below: SSSE3, Atom, SSE4.1; it also gives the order of the
// parameterized instances.
const Helpers everyHelpers[] = { ssse3Helpers, atomHelpers, sse41Helpers };

// Found by argument lookup, so googletest prints a Helpers parameter by its class name rather than
// as raw bytes.
void PrintTo (const Helpers& helpers, std::ostream* os) { *os << FftTest::classTestName (helpers.processorClass); }

// True when the running processor has every feature the class needs; loops use it to pass over
// classes that cannot run here.
bool runs (ProcessorClass processorClass) { return FftTest::missingFeaturesOfThisProcessor (processorClass).empty(); }

// A processor that answers leaf 0 with its vendor and leaf 2 with its descriptors, and counts
// the leaf-2 questions.
struct FakeProcessor
{
    bool expectedVendor = true;
    CpuidRegisters leaf2 {};
    int leaf2Questions = 0;

    // The answering lambdas capture nothing, so they reach the fake through this pointer; since
    // source() sets it, the fake that last called source() answers every question, even through
    // sources made earlier.
    static FakeProcessor* current;

    CpuidSource source()
    {
        current = this;
        return { [] { return true; },
                 [] (uint32_t leaf, uint32_t) {
                     // Leaf 2 answers are counted before they are returned, so a test can tell
                     // whether a kernel asked for the cache descriptors at all.
                     if (leaf == 2)
                     {
                         ++current->leaf2Questions;
                         return current->leaf2;
                     }
                     if (leaf != 0)
                         return CpuidRegisters {};
                     // Leaf 0 gives the highest leaf 0xD and one of two fixed vendor register
                     // sets, chosen by expectedVendor; every other leaf answers with all-zero
                     // registers.
                     return current->expectedVendor ? CpuidRegisters { 0xD, 0x756E6547u, 0x6C65746Eu, 0x49656E69u }
                                                    : CpuidRegisters { 0xD, 0x68747541u, 0x444D4163u, 0x69746E65u };
                 },
                 [] (uint32_t) { return uint64_t (0); } };
    }

    // Leaf 2 with one descriptor beside the count byte 1.
    static FakeProcessor describing (uint8_t descriptor, bool expectedVendor = true)
    {
        FakeProcessor processor;
        processor.expectedVendor = expectedVendor;
        // The low byte of EAX is the count byte 1 and the descriptor sits in the next byte; for
        // descriptor 0x49 EAX is 0x00004901 and the other registers are 0.
        processor.leaf2 = { 0x00000001u | (uint32_t (descriptor) << 8), 0, 0, 0 };
        return processor;
    }
};
FakeProcessor* FakeProcessor::current = nullptr;

bool allZero (const uint8_t* p, size_t bytes)
{
    return std::all_of (p, p + bytes, [] (uint8_t b) { return b == 0; });
}

// `bytes` bytes at an offset from a boundary of `alignment` bytes (64 or 4096), fenced by guard
// bytes.
class PlacedBuffer
{
public:
    // The storage holds the block, the offset, up to an alignment of round-up slack and a guard of
    // 64 bytes on each side, so the start can be moved to any aligned boundary and still leave
    // guard bytes after the block.
    PlacedBuffer (int64_t bytes, size_t offset, size_t alignment = 64)
        : size (size_t (bytes)), storage (size + offset + 2 * alignment + 2 * guard)
    {
        // Skipping the guard first leaves at least 64 guard bytes before the aligned start.
        const auto base = reinterpret_cast<uintptr_t> (storage.data()) + guard;
        // Rounds up to the next multiple of the alignment and adds the offset; with a base of
        // 0x1003, alignment 64 and offset 5 the start is 0x1045.
        start = reinterpret_cast<uint8_t*> ((base + alignment - 1) / alignment * alignment + offset);
        // The block is filled with the guard byte too; callers overwrite it before use, and
        // guardsIntact looks only outside it.
        std::fill (storage.begin(), storage.end(), guardByte);
    }

    uint8_t* bytes() { return start; }
    bool guardsIntact() const
    {
        // Compares element addresses, which works because none_of hands out references into the
        // storage itself; a byte counts as damaged only outside [start, start + size).
        const auto outside = [this] (const uint8_t& b) { return (&b < start || &b >= start + size) && b != guardByte; };
        return std::none_of (storage.begin(), storage.end(), outside);
    }

private:
    static constexpr size_t guard = 64;
    static constexpr uint8_t guardByte = 0xA5;
    size_t size;
    std::vector<uint8_t> storage;
    uint8_t* start;
};

bool zeroAt (FftStatus (*zero) (void*, int32_t), int64_t bytes, size_t offset, FftStatus& status)
{
    PlacedBuffer target (bytes, offset);
    // Starting from 0x77 rather than zero means an all-zero result proves the helper wrote every
    // byte.
    std::memset (target.bytes(), 0x77, size_t (bytes));
    status = zero (target.bytes(), int32_t (bytes));
    return allZero (target.bytes(), size_t (bytes)) && target.guardsIntact();
}

bool zeroFloatsAt (FftStatus (*zero) (float*, int32_t), int64_t n, size_t offset, FftStatus& status)
{
    PlacedBuffer target (4 * n, offset);
    std::memset (target.bytes(), 0x77, size_t (4 * n));
    status = zero (reinterpret_cast<float*> (target.bytes()), int32_t (n));
    return allZero (target.bytes(), size_t (4 * n)) && target.guardsIntact();
}

// Copies between offsets from boundaries of `alignment` bytes, by the entry function or by the
// kernel asking a processor.
bool copyAt (const Helpers& helpers, int64_t bytes, size_t srcOffset, size_t dstOffset, FftStatus& status,
             size_t alignment = 64, const CpuidSource* processor = nullptr)
{
    PlacedBuffer from (bytes, srcOffset, alignment), to (bytes, dstOffset, alignment);
    // 131 is odd, so i * 131 alone would repeat every 256 bytes; the i / 251 term shifts later
    // periods, so a copy that read from the wrong 256-byte multiple still shows up. The first
    // bytes are 1, 132, 7; byte 251 is 115.
    for (int64_t i = 0; i < bytes; ++i)
        from.bytes()[i] = uint8_t (i * 131 + i / 251 + 1);
    if (processor == nullptr)
        status = helpers.copy (from.bytes(), to.bytes(), int32_t (bytes));
    else
        status = helpers.copyAsking (from.bytes(), to.bytes(), int32_t (bytes), *processor) == to.bytes() ? FftStatusOk : -1;
    return std::memcmp (from.bytes(), to.bytes(), size_t (bytes)) == 0 && from.guardsIntact() && to.guardsIntact();
}

// Every product must be x c rounded once.
bool scaleAt (const Helpers& helpers, int64_t n, size_t offset, float c, FftStatus& status)
{
    // Seeded with the length, so each length gets its own values and every run repeats them.
    const auto source = FftTest::randomSignal (size_t (n), unsigned (n));
    PlacedBuffer buffer (4 * n, offset);
    std::memcpy (buffer.bytes(), source.data(), size_t (n) * 4);
    status = helpers.multiply (c, reinterpret_cast<float*> (buffer.bytes()), int32_t (n));
    bool exact = buffer.guardsIntact();
    for (int64_t i = 0; i < n; ++i)
    {
        float got;
        std::memcpy (&got, buffer.bytes() + 4 * i, 4);
        // The expected value is the float product, rounded once; a result rounded in two steps can
        // differ in the last bit and fails the bit comparison.
        exact = exact && floatBits (got) == floatBits (source[size_t (i)] * c);
    }
    return exact;
}

class SseVectorHelpers : public testing::TestWithParam<Helpers>
{
protected:
    // Skips the whole test when this processor lacks the class's features, before any helper runs.
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
};
} // namespace

TEST (SseClassesVectorHelpers, EachClassRunsItsHelpers)
{
    // Checks the class description's kernel table for three of the five helpers: zeroFill,
    // multiplyByConstantInPlace and copyByteBlock.
    for (const auto& helpers : everyHelpers)
    {
        const auto& kernels = realFftClassDescription (helpers.processorClass).kernels;
        EXPECT_EQ (kernels.zeroFill, helpers.zeroFill) << FftTest::classTestName (helpers.processorClass);
        EXPECT_EQ (kernels.multiplyByConstantInPlace, helpers.multiply) << FftTest::classTestName (helpers.processorClass);
        EXPECT_EQ (kernels.copyByteBlock, helpers.copy) << FftTest::classTestName (helpers.processorClass);
    }
}

// The pointer is checked before the length.
TEST_P (SseVectorHelpers, StatusesOfTheChecks)
{
    const auto& h = GetParam();
    // Targets the rejected calls may not touch; the checks after the table prove none of them
    // wrote through a valid pointer.
    uint8_t byte = 1;
    float value = 2.0f;
    // Each call runs while the array is built, top to bottom, so the statuses are collected before
    // any is compared.
    const struct
    {
        const char* name;
        FftStatus got, expected;
    } rows[] = {
        { "zeroFill null", h.zeroFill (nullptr, 4), FftStatusNullPointer },
        { "zeroFill null before length", h.zeroFill (nullptr, 0), FftStatusNullPointer },
        { "zeroFill 0 bytes", h.zeroFill (&byte, 0), FftStatusBadLength },
        { "zeroFill -5 bytes", h.zeroFill (&byte, -5), FftStatusBadLength },
        { "zeroFloats null before length", h.zeroFloats (nullptr, -1), FftStatusNullPointer },
        { "zeroFloats 0", h.zeroFloats (&value, 0), FftStatusBadLength },
        { "multiply null before length", h.multiply (2.0f, nullptr, 0), FftStatusNullPointer },
        { "multiply 0 floats", h.multiply (2.0f, &value, 0), FftStatusBadLength },
        { "multiply -5 floats", h.multiply (2.0f, &value, -5), FftStatusBadLength },
        { "copy null source", h.copy (nullptr, &byte, 1), FftStatusNullPointer },
        { "copy null destination before length", h.copy (&byte, nullptr, 0), FftStatusNullPointer },
        { "copy 0 bytes", h.copy (&byte, &byte, 0), FftStatusBadLength },
        { "copy -1 bytes", h.copy (&byte, &byte, -1), FftStatusBadLength },
    };
    for (const auto& row : rows)
        EXPECT_EQ (row.got, row.expected) << row.name;
    EXPECT_EQ (byte, 1);
    EXPECT_EQ (value, 2.0f);
}

// c = 1 leaves every value alone, NaNs and infinities included; c = 0 of either sign writes
// +0 over everything; a NaN constant multiplies.
TEST_P (SseVectorHelpers, SpecialScales)
{
    const auto& h = GetParam();
    const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
    for (const int n : { 5, 40 })
    {
        // Every value is -3 except a NaN at index 1 and minus infinity at index 2; 5 and 40 values
        // give a short and a longer length.
        std::vector<float> values (size_t (n), -3.0f);
        values[1] = nan;
        values[2] = -infinity;
        const auto before = FftTest::bitsOf (values);
        EXPECT_EQ (h.multiply (1.0f, values.data(), n), FftStatusOk);
        // Comparing bits rather than values also shows the NaN kept its exact payload and sign.
        EXPECT_EQ (FftTest::bitsOf (values), before) << n << " floats";

        for (const float zero : { 0.0f, -0.0f })
        {
            auto zeroed = values;
            EXPECT_EQ (h.multiply (zero, zeroed.data(), n), FftStatusOk);
            // Plain multiplication would give -0 for -3 times +0 and NaN for the NaN and minus
            // infinity; the helper must leave +0 bits in each of them.
            for (const float v : zeroed)
                EXPECT_EQ (floatBits (v), 0u) << n << " floats, scale " << zero;
        }
        // Every product with a NaN constant is a NaN, including the infinity and the one already
        // there.
        EXPECT_EQ (h.multiply (nan, values.data(), n), FftStatusOk);
        EXPECT_TRUE (std::all_of (values.begin(), values.end(), [] (float v) { return std::isnan (v); }));
    }
}

// Every short length at every alignment: zeroing bytes and floats, copying (source and
// destination apart by any amount) and scaling.
TEST_P (SseVectorHelpers, ExactAtEveryShortLengthAndAlignment)
{
    const auto& h = GetParam();
    FftStatus status = -1;
    // Lengths 1 to 139 one by one, then 140, 163, 186, 209, 232, 255 and 278; offsets 0 to 16 one
    // by one, then 23, 30, 37, 44, 51 and 58.
    for (int64_t n = 1; n <= 300; n += (n < 140 ? 1 : 23))
        for (size_t offset = 0; offset < 64; offset += (offset < 16 ? 1 : 7))
        {
            const auto where = std::to_string (n) + " at " + std::to_string (offset);
            ASSERT_TRUE (zeroAt (h.zeroFill, n, offset, status) && status == FftStatusOk) << "zero " << where;
            ASSERT_TRUE (zeroFloatsAt (h.zeroFloats, n, offset, status) && status == FftStatusOk) << "floats " << where;
            // The source sits at five times the offset modulo 64; offset 3 puts it at 15 against a
            // destination at 3, so the two ends rarely share an alignment.
            ASSERT_TRUE (copyAt (h, n, (offset * 5) % 64, offset, status) && status == FftStatusOk) << "copy to " << where;
            // Here the destination moves instead: offset 3 copies from 3 to 16.
            ASSERT_TRUE (copyAt (h, n, offset, (offset * 3 + 7) % 64, status) && status == FftStatusOk) << "copy from " << where;
            ASSERT_TRUE (scaleAt (h, n, offset, 0.3f, status) && status == FftStatusOk) << "scale " << where;
        }
}

// Names each instance by its class, so a failure shows which class's helpers broke.
INSTANTIATE_TEST_SUITE_P (Classes, SseVectorHelpers, testing::ValuesIn (everyHelpers),
                          [] (const auto& info) { return FftTest::classTestName (info.param.processorClass); });

namespace
{
// Zero and Scale rows run on all three classes, CopySsse3 rows on the SSSE3 and SSE4.1 classes,
// and CopyAtom rows only on the Atom class.
enum class Operation
{
    Zero,
    Scale,
    CopySsse3,
    CopyAtom
};

// A length (bytes, or floats for Scale) and addresses next to a switch: the exact bytes and
// status of the helper, and the way the path functions say it takes. The addresses are
// offsets from 4 KB boundaries.
struct SwitchRow
{
    const char* name;
    Operation operation;
    int64_t length;
    size_t dstOffset, srcOffset;
    // Compared against wayOf; Zero and CopyAtom rows and misaligned SSSE3 copies always expect 0,
    // since wayOf does not ask the path functions for them.
    int expectedWay; // a ScaleForm, or 1 for a forward aligned SSSE3 copy, or 1 where the kernel asks the cache
    // Whether the kernel that asks the processor must read leaf 2; the row names put this at the
    // large-block switch of each helper.
    bool asksCache = false;
};

// Rows come in pairs on either side of a switch: 10 and 11 floats, 0x40007 and 0x40008 floats, 15
// and 16 bytes past 512 KB, one byte under a megabyte and a megabyte, and 128 KB and one byte more
// on the Atom class.
const SwitchRow switchRows[] = {
    { "Scale10FloatsOneByOne", Operation::Scale, 10, 0, 0, int (Paths::ScaleForm::FloatByFloat) },
    { "Scale11FloatsInBlocks", Operation::Scale, 11, 0, 0, int (Paths::ScaleForm::Blocks) },
    { "Scale11FloatsOffAFloatBoundary", Operation::Scale, 11, 2, 0, int (Paths::ScaleForm::Blocks) },
    { "Scale0x40007FloatsWithoutPrefetch", Operation::Scale, 0x40007, 0, 0, int (Paths::ScaleForm::Blocks) },
    { "Scale0x40008FloatsPrefetching", Operation::Scale, 0x40008, 0, 0, int (Paths::ScaleForm::PrefetchingBlocks) },
    { "Scale0x40008FloatsAfterAHeadOfThree", Operation::Scale, 0x40008, 4, 0, int (Paths::ScaleForm::Blocks) },
    { "Scale0x40009FloatsOffAFloatBoundary", Operation::Scale, 0x40009, 3, 0, int (Paths::ScaleForm::PrefetchingBlocks) },
    { "Zero15BytesAtAnOddAddress", Operation::Zero, 15, 1, 0, 0 },
    { "Zero17BytesAtAnOddAddress", Operation::Zero, 17, 1, 0, 0 },
    { "Zero512KBytesAtAnOddAddress", Operation::Zero, 0x80000 + 15, 1, 0, 0 },
    { "Zero512KBytesAndOneAtAnOddAddress", Operation::Zero, 0x80000 + 16, 1, 0, 0, true },
    { "Copy63Bytes", Operation::CopySsse3, 63, 0, 0, 0 },
    { "Copy64BytesToOnePastABoundary", Operation::CopySsse3, 64, 1, 0, 0 },
    { "Copy64BytesAlignedSamePageOffsetBackward", Operation::CopySsse3, 64, 0, 0, 0 },
    { "CopyAlignedSourceFurtherIntoItsPageForward", Operation::CopySsse3, 1000 + 63, 0, 64, 1 },
    { "CopyAlignedSource160FurtherForward", Operation::CopySsse3, 777, 0, 160, 1 },
    { "CopyAlignedSource176FurtherBackward", Operation::CopySsse3, 777, 0, 176, 0 },
    { "CopyAlignedSourceFarBehindForward", Operation::CopySsse3, 999, 4032, 0, 1 },
    { "CopyAlignedSourceLessFarBehindBackward", Operation::CopySsse3, 999, 3936, 0, 0 },
    { "CopyShiftedByFour", Operation::CopySsse3, 333, 0, 4, 0 },
    { "CopyShiftedByEight", Operation::CopySsse3, 80 + 16, 0, 8, 0 },
    { "CopyShiftedByTwelve", Operation::CopySsse3, 79 + 16, 0, 12, 0 },
    { "CopyShiftedByThree", Operation::CopySsse3, 333, 0, 3, 0 },
    { "CopyUnalignedToAlignedPair", Operation::CopySsse3, 300, 5, 5, 0 },
    { "CopyJustBelowOneMegabyte", Operation::CopySsse3, 0x100000 - 1, 0, 4, 0 },
    { "CopyOneMegabyteAsks", Operation::CopySsse3, 0x100000, 0, 4, 0, true },
    { "CopyOneMegabyteAfterTheHeadAsks", Operation::CopySsse3, 0x100000 + 15, 1, 0, 0, true },
    { "CopyOneMegabyteWithBothAlignedAfterTheHead", Operation::CopySsse3, 0x100000 + 15, 1, 1, 0 },
    { "AtomCopy15Bytes", Operation::CopyAtom, 15, 3, 0, 0 },
    { "AtomCopy127BytesAfterTheHead", Operation::CopyAtom, 127 + 13, 3, 7, 0 },
    { "AtomCopy128KBytes", Operation::CopyAtom, 0x20000, 0, 8, 0 },
    { "AtomCopy128KBytesAndOneAsks", Operation::CopyAtom, 0x20001, 0, 8, 0, true },
};

class SseVectorHelperSwitches : public testing::TestWithParam<SwitchRow>
{
};

int wayOf (const SwitchRow& row)
{
    // 0x10000 is a multiple of 4096, so the made-up addresses keep exactly the page offsets that
    // the buffers get from copyAt with an alignment of 4096.
    const uintptr_t page = 0x10000, dst = page + row.dstOffset, src = page + row.srcOffset;
    switch (row.operation)
    {
        case Operation::Scale: return int (Paths::scaleForm (dst, row.length));
        case Operation::Zero:
        case Operation::CopyAtom: return 0;
        // Only a pair with both ends on 16-byte boundaries is asked for its direction; with source
        // offset 64 and destination 0 both are aligned, while a source at 4 gives 0 without
        // asking.
        case Operation::CopySsse3: return dst % 16 == 0 && src % 16 == 0 ? int (Paths::alignedCopyRunsForward (src, dst)) : 0;
    }
    // Reached by no listed operation; -1 matches no expected way, so any other value would fail
    // the check.
    return -1;
}
} // namespace

// Each helper of the classes that run it gives the exact bytes and status on both sides of its
// switches, asking the cache size exactly where the block is large.
TEST_P (SseVectorHelperSwitches, ExactBytesNextToTheSwitch)
{
    const auto& row = GetParam();
    // The path decision is checked once per row, on any processor, before the loop that needs the
    // classes to run.
    EXPECT_EQ (wayOf (row), row.expectedWay);
    for (const auto& helpers : everyHelpers)
    {
        const bool atom = helpers.processorClass == ProcessorClassAtom;
        if (! runs (helpers.processorClass) || (row.operation == Operation::CopyAtom && ! atom)
            || (row.operation == Operation::CopySsse3 && atom))
            continue;
        const auto name = FftTest::classTestName (helpers.processorClass);
        // A fresh fake per class, so leaf-2 questions are counted for that class's kernel alone.
        FakeProcessor processor = FakeProcessor::describing (0x49);
        // Makes this fake the one the lambdas answer from.
        const auto source = processor.source();
        FftStatus status = -1;
        bool exact = false;
        switch (row.operation)
        {
            case Operation::Scale: exact = scaleAt (helpers, row.length, row.dstOffset, 0.7f, status); break;
            case Operation::Zero:
            {
                exact = zeroAt (helpers.zeroFill, row.length, row.dstOffset, status);
                // A second buffer serves only the asking kernel, whose questions are counted; its
                // bytes are not checked here.
                PlacedBuffer target (row.length, row.dstOffset);
                zeroFillKernelAsking_SSSE3 (target.bytes(), int32_t (row.length), source);
                EXPECT_EQ (processor.leaf2Questions > 0, row.asksCache) << name;
                break;
            }
            case Operation::CopySsse3:
            case Operation::CopyAtom:
                // Page alignment so the offsets are the same ones wayOf used.
                exact = copyAt (helpers, row.length, row.srcOffset, row.dstOffset, status, 4096);
                // This call overwrites status, so the status checked below is the asking kernel's:
                // FftStatusOk only when it returned the destination.
                EXPECT_TRUE (copyAt (helpers, row.length, row.srcOffset, row.dstOffset, status, 4096, &source)) << name;
                EXPECT_EQ (processor.leaf2Questions > 0, row.asksCache) << name;
                break;
        }
        EXPECT_EQ (status, FftStatusOk) << name;
        EXPECT_TRUE (exact) << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, SseVectorHelperSwitches, testing::ValuesIn (switchRows), rowName);

namespace
{
// Whether a block of this length bypasses the cache on a processor whose vendor and leaf-2
// descriptor are given; the source is 16-byte aligned, the destination `offset` bytes past a
// boundary.
struct StreamingRow
{
    const char* name;
    Operation operation;
    int64_t bytes;
    bool expectedVendor;
    uint8_t descriptor;
    bool streams;
    // Defaults to 0, so most rows put the destination on a boundary as well.
    size_t offset = 0;
};

// Rows pair lengths 16 bytes or one byte apart on each side of the decision; the vendor rows and
// the unknown-descriptor row use 10 MB and still must not stream.
const StreamingRow streamingRows[] = {
    { "ZeroFourMegabytesIntoAFourMegabyteCache", Operation::Zero, 4 << 20, true, 0x49, true },
    { "ZeroFourMegabytesAfterAHeadWithATail", Operation::Zero, (4 << 20) + 15 + 9, true, 0x49, true, 1 },
    { "ZeroSixteenBytesLess", Operation::Zero, (4 << 20) - 16, true, 0x49, false },
    { "Ssse3CopyOfHalfTheCache", Operation::CopySsse3, 2 << 20, true, 0x49, true },
    { "Ssse3CopySixteenBytesLess", Operation::CopySsse3, (2 << 20) - 16, true, 0x49, false },
    { "Ssse3CopyWithAPartialChunkAndATail", Operation::CopySsse3, (2 << 20) + 100007, true, 0x49, true },
    { "Ssse3CopyAfterAHead", Operation::CopySsse3, (2 << 20) + 15, true, 0x49, true, 1 },
    { "Ssse3CopyAfterAHeadOneByteShort", Operation::CopySsse3, (2 << 20) + 14, true, 0x49, false, 1 },
    { "AtomCopyOfHalfTheCache", Operation::CopyAtom, 2 << 20, true, 0x49, false },
    { "AtomCopySixteenBytesMore", Operation::CopyAtom, (2 << 20) + 16, true, 0x49, true },
    { "AtomCopyAfterAHeadWithATail", Operation::CopyAtom, (2 << 20) + 16 + 13 + 7, true, 0x49, true, 3 },
    { "ZeroPastASmallCacheStillNeedsHalfAMegabyte", Operation::Zero, 0x80000, true, 0x43, false },
    { "ZeroJustPastHalfAMegabyte", Operation::Zero, 0x80010, true, 0x43, true },
    { "AnotherVendorNeverZeroesPastTheCache", Operation::Zero, 10 << 20, false, 0x49, false },
    { "AnotherVendorNeverCopiesPastTheCache", Operation::CopySsse3, 10 << 20, false, 0x49, false },
    { "AnotherVendorNeverCopiesPastTheCacheOnAnAtom", Operation::CopyAtom, 10 << 20, false, 0x49, false },
    { "AnUnknownDescriptor", Operation::Zero, 10 << 20, true, 0x41, false },
};

class SseVectorHelperStreaming : public testing::TestWithParam<StreamingRow>
{
};
} // namespace

// The decision from the injected leaf-2 answer, and the exact bytes of the kernels that ask the
// same processor (which stream where the decision says so).
TEST_P (SseVectorHelperStreaming, DecisionAndBytes)
{
    const auto& row = GetParam();
    auto processor = FakeProcessor::describing (row.descriptor, row.expectedVendor);
    const auto asked = processor.source();
    // Asks the fake once; another vendor gives 0 without reading leaf 2, as the RegistersAndOrder
    // test checks.
    const int64_t cacheBytes = askLargeCacheBytes (asked);
    // 0x100000 is 16-byte aligned, so only the row's offset moves the destination off a boundary.
    const uintptr_t source = 0x100000, destination = source + row.offset;
    bool streams = false;
    switch (row.operation)
    {
        case Operation::Zero: streams = Paths::zeroFillStreams (destination, row.bytes, cacheBytes); break;
        case Operation::CopySsse3: streams = Paths::copyStreams_SSSE3 (source, destination, row.bytes, cacheBytes); break;
        case Operation::CopyAtom: streams = Paths::copyStreams_Atom (destination, row.bytes, cacheBytes); break;
        // No Scale row is listed; the case keeps the switch complete, and streams would stay
        // false.
        case Operation::Scale: break;
    }
    EXPECT_EQ (streams, row.streams);

    const auto& helpers = row.operation == Operation::CopyAtom ? atomHelpers : ssse3Helpers;
    // Skipped only after the decision is checked, so that part runs on any processor.
    if (! runs (helpers.processorClass))
        GTEST_SKIP() << "the kernels need " << FftTest::missingFeaturesOfThisProcessor (helpers.processorClass);
    FftStatus status = -1;
    if (row.operation == Operation::Zero)
    {
        PlacedBuffer target (row.bytes, row.offset);
        std::memset (target.bytes(), 0x77, size_t (row.bytes));
        zeroFillKernelAsking_SSSE3 (target.bytes(), int32_t (row.bytes), asked);
        EXPECT_TRUE (allZero (target.bytes(), size_t (row.bytes)) && target.guardsIntact());
    }
    else
    {
        // Source at offset 0 and destination at the row's offset, matching the addresses the
        // decision was made for.
        EXPECT_TRUE (copyAt (helpers, row.bytes, 0, row.offset, status, 64, &asked));
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, SseVectorHelperStreaming, testing::ValuesIn (streamingRows), rowName);

// The compact table names the caches of 512 KB and more of the processor detection's table,
// with their sizes; smaller caches and unknown bytes name none.
TEST (LargeCacheDescriptors, AgreeWithTheDetectionTableFromHalfAMegabyte)
{
    // Each descriptor value 1 to 255 sits alone in EBX beside the count byte 1 in EAX.
    for (uint32_t descriptor = 1; descriptor < 256; ++descriptor)
    {
        const CpuidRegisters leaf2 { 0x00000001u, descriptor, 0, 0 };
        const int32_t detected = lookupCacheDescriptor (leaf2);
        // The compact table must agree with the detection table from 0x80000 bytes up and give 0
        // below that.
        EXPECT_EQ (largeCacheBytesFromDescriptors (leaf2), detected >= 0x80000 ? detected : 0)
            << "descriptor 0x" << std::hex << descriptor;
    }
}

TEST (LargeCacheDescriptors, RegistersAndOrder)
{
    // The expected sizes come from the descriptors in each row; in the bit-31 row the EBX
    // descriptor is ignored and the 1 MB comes from the 0x44 in EDX.
    const struct
    {
        const char* name;
        CpuidRegisters leaf2;
        int64_t bytes;
    } rows[] = {
        { "the largest of several, whatever their order", { 0x43000001u, 0x7D, 0, 0 }, 2 << 20 },
        { "a count byte other than 1", { 0x49000002u, 0, 0, 0 }, 0 },
        { "a register with bit 31 set carries none", { 0x00000001u, 0x80000049u, 0, 0x44 }, 1 << 20 },
        { "descriptors in every byte of ECX and EDX", { 0x00000001u, 0, 0x00EC0000u, 0x43000000u }, 24 << 20 },
        { "no descriptor", { 0x00000001u, 0, 0, 0 }, 0 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (largeCacheBytesFromDescriptors (row.leaf2), row.bytes) << row.name;

    // Another vendor: askLargeCacheBytes gives 0 and must not ask leaf 2 at all.
    auto other = FakeProcessor::describing (0x49, false);
    EXPECT_EQ (askLargeCacheBytes (other.source()), 0);
    EXPECT_EQ (other.leaf2Questions, 0) << "another vendor's leaf 2 is not read";
    auto expectedVendor = FakeProcessor::describing (0x49);
    EXPECT_EQ (askLargeCacheBytes (expectedVendor.source()), 4 << 20);
    // Two calls make two leaf-2 questions, so the size is read afresh each time and no result is
    // kept between calls.
    EXPECT_EQ (askLargeCacheBytes (expectedVendor.source()), 4 << 20);
    EXPECT_EQ (expectedVendor.leaf2Questions, 2) << "asked afresh on every call";
}
