/*
 * Checks the SSE2 helpers for in-place scaling, zero filling and byte copying, and the 64-byte
 * aligned allocator with its replaceable memory hooks. Each kernel test first checks the error
 * statuses, then runs many lengths and start offsets inside a GuardedBuffer. That reaches the
 * vector tails and the unaligned heads, and any write outside the given bytes damages a guard. The
 * allocator test puts in counting and failing hooks and restores the earlier hooks at the end.
 */
#include "fft/AlignedMemory.h"
#include "fft/kernels/VectorPrimitives.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Quellmark::Fft;
using FftTest::floatBits;
using FftTest::GuardedBuffer;

TEST (MultiplyByConstant, StatusesAndSpecialScales)
{
    float data[4] = { 1.0f, -2.0f, 3.0f, -4.0f };
    EXPECT_EQ (multiplyByConstantInPlace_SSE2 (2.0f, nullptr, 4), FftStatusNullPointer);
    // A null pointer with length 0 still gives FftStatusNullPointer, so the pointer is checked
    // before the length.
    EXPECT_EQ (multiplyByConstantInPlace_SSE2 (2.0f, nullptr, 0), FftStatusNullPointer) << "null before length";
    EXPECT_EQ (multiplyByConstantInPlace_SSE2 (2.0f, data, 0), FftStatusBadLength);
    EXPECT_EQ (multiplyByConstantInPlace_SSE2 (2.0f, data, -1), FftStatusBadLength);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    float untouched[2] = { nan, 5.0f };
    EXPECT_EQ (multiplyByConstantInPlace_SSE2 (1.0f, untouched, 2), FftStatusOk);
    EXPECT_TRUE (std::isnan (untouched[0])) << "scale 1 leaves data alone, NaN included";

    // Both +0 and -0 scales must give +0 in every slot, even for negative and NaN inputs, where a
    // plain multiply would give -0 or NaN.
    for (const float zero : { 0.0f, -0.0f })
    {
        float values[3] = { -1.0f, nan, 7.0f };
        EXPECT_EQ (multiplyByConstantInPlace_SSE2 (zero, values, 3), FftStatusOk);
        for (const float v : values)
            EXPECT_EQ (floatBits (v), 0u) << "scale 0 writes +0 everywhere";
    }

    float scaled[2] = { 1.0f, 2.0f };
    // A NaN scale has no special case and simply makes every product NaN.
    EXPECT_EQ (multiplyByConstantInPlace_SSE2 (nan, scaled, 2), FftStatusOk);
    EXPECT_TRUE (std::isnan (scaled[0]) && std::isnan (scaled[1]));
}

TEST (MultiplyByConstant, EveryLengthAndAlignmentGivesTheSameProducts)
{
    const auto source = FftTest::randomSignal (300, 1);
    const float scale = 0.3f;
    // The lengths fall on both sides of multiples of 4 and 16, so both the vector body and the
    // scalar tail are reached. Byte offsets 1, 4 and 12 misalign the start, and offset 1 is not
    // even float aligned, which is why the values go in and out through memcpy.
    for (const int n : { 1, 7, 10, 11, 12, 16, 17, 33, 300 })
        for (const size_t offset : { 0u, 1u, 4u, 12u })
        {
            GuardedBuffer buffer (n * 4, offset);
            std::memcpy (buffer.bytes(), source.data(), size_t (n) * 4);
            ASSERT_EQ (multiplyByConstantInPlace_SSE2 (scale, reinterpret_cast<float*> (buffer.bytes()), n), FftStatusOk);
            for (int i = 0; i < n; ++i)
            {
                float got;
                std::memcpy (&got, buffer.bytes() + 4 * i, 4);
                // The results must match the scalar single-precision product bit for bit, not just
                // approximately.
                ASSERT_EQ (floatBits (got), floatBits (source[i] * scale)) << "n " << n << " offset " << offset << " i " << i;
            }
            EXPECT_TRUE (buffer.guardsIntact());
        }
}

TEST (ZeroAndCopy, ExactlyTheGivenBytesAtEveryAlignment)
{
    EXPECT_EQ (zeroFill_SSE2 (nullptr, 0), FftStatusNullPointer);
    uint8_t one = 1;
    EXPECT_EQ (zeroFill_SSE2 (&one, 0), FftStatusBadLength);
    EXPECT_EQ (zeroFloats_SSE2 (nullptr, 4), FftStatusNullPointer);
    EXPECT_EQ (zeroFloats_SSE2 (reinterpret_cast<float*> (&one), -4), FftStatusBadLength);
    EXPECT_EQ (copyByteBlock_SSE2 (nullptr, &one, 1), FftStatusNullPointer);
    EXPECT_EQ (copyByteBlock_SSE2 (&one, nullptr, 1), FftStatusNullPointer);
    EXPECT_EQ (copyByteBlock_SSE2 (&one, &one, 0), FftStatusBadLength);

    // Lengths fall on both sides of 16 and 64 bytes, and the offsets cover every misalignment
    // within a 16-byte vector.
    for (const int n : { 1, 3, 7, 15, 17, 63, 65, 200 })
        for (size_t offset = 0; offset < 16; ++offset)
        {
            GuardedBuffer target (size_t (n), offset);
            // A 0x77 fill makes any byte the kernel skipped show up as nonzero.
            std::memset (target.bytes(), 0x77, size_t (n));
            ASSERT_EQ (zeroFill_SSE2 (target.bytes(), n), FftStatusOk);
            EXPECT_TRUE (std::all_of (target.bytes(), target.bytes() + n, [] (uint8_t b) { return b == 0; }));
            EXPECT_TRUE (target.guardsIntact()) << "zero " << n << " at " << offset;

            // The source offset (offset * 7) % 16 differs from the destination's for every nonzero
            // offset, so the two pointers have different alignment (offset 1 gives 7, offset 3
            // gives 5).
            GuardedBuffer from (size_t (n), (offset * 7) % 16), to (size_t (n), offset);
            for (int i = 0; i < n; ++i)
                from.bytes()[i] = uint8_t (i * 13 + 1);
            ASSERT_EQ (copyByteBlock_SSE2 (from.bytes(), to.bytes(), n), FftStatusOk);
            EXPECT_EQ (std::memcmp (from.bytes(), to.bytes(), size_t (n)), 0);
            EXPECT_TRUE (to.guardsIntact()) << "copy " << n << " at " << offset;
        }
}

namespace
{
// These counters are never reset, so the exact counts below hold only while no other test has used
// the counting hooks.
int allocations = 0, releases = 0;
void* countingAllocate (size_t bytes)
{
    ++allocations;
    return std::malloc (bytes);
}
void countingRelease (void* p)
{
    ++releases;
    std::free (p);
}
// Stands for an allocator that is out of memory.
void* failingAllocate (size_t) { return nullptr; }
} // namespace

TEST (AlignedMemory, AllocatesThroughTheHooks)
{
    // setMemoryHooks returns the hooks it replaces, and they are put back at the end of the test.
    const MemoryHooks previous = setMemoryHooks ({ countingAllocate, countingRelease });
    void* p = mallocAligned64 (1);
    ASSERT_NE (p, nullptr);
    // The block comes from the hook's plain malloc, but the returned pointer is still on a 64-byte
    // boundary.
    EXPECT_EQ (reinterpret_cast<uintptr_t> (p) % 64, 0u);
    freeAligned64 (p);
    // Freeing null does not reach the release hook, since releases stays at 1.
    freeAligned64 (nullptr);
    EXPECT_EQ (allocations, 1);
    EXPECT_EQ (releases, 1) << "the block obtained from the hook goes back to it";

    EXPECT_EQ (mallocAligned64 (0), nullptr);
    // Adding the alignment headroom to this size would wrap size_t, so the request must be
    // refused.
    EXPECT_EQ (mallocAligned64 (std::numeric_limits<size_t>::max() - 8), nullptr) << "no overflow of the headroom";
    setMemoryHooks ({ failingAllocate, countingRelease });
    // A null from the allocate hook comes back to the caller as null.
    EXPECT_EQ (mallocAligned64 (100), nullptr);
    setMemoryHooks (previous);
}
