// The bit-reversal permutations that the block kernels and the tiled path read their data
// through, and that the other processor classes borrow: element i goes to rev_h(i) at any
// alignment, and twice gives the input back.

#include "fft/kernels/BitReversal.h"
#include "fft/tables/LargePlanTables.h"
#include "fft/tables/Radix4Tables.h"
#include "FftTestSupport.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

namespace
{
int log2Of (int n)
{
    int h = 0;
    while ((1 << h) < n)
        ++h;
    return h;
}

int reverseBits (int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

// Element i = (i, -i - 0.5): every element tells where it came from.
void number (float* data, int n)
{
    for (int i = 0; i < n; ++i)
    {
        data[2 * i] = float (i);
        data[2 * i + 1] = -float (i) - 0.5f;
    }
}

// The first position whose element did not come from rev(position), or -1.
int firstMisplaced (const float* data, int n)
{
    const int h = log2Of (n);
    for (int i = 0; i < n; ++i)
    {
        const int from = reverseBits (i, h);
        if (data[2 * i] != float (from) || data[2 * i + 1] != -float (from) - 0.5f)
            return i;
    }
    return -1;
}

int firstChanged (const float* data, int n)
{
    for (int i = 0; i < n; ++i)
        if (data[2 * i] != float (i) || data[2 * i + 1] != -float (i) - 0.5f)
            return i;
    return -1;
}

std::vector<int32_t> bitReversalTable (int n)
{
    std::vector<int32_t> table (size_t (n) / 4 + 16);
    buildBitReversalTable (log2Of (n), table.data());
    return table;
}

struct WholeArrayCase
{
    std::string name;
    int n;
    bool copy;
    size_t srcOffset, dstOffset; // bytes past a 64-byte boundary; in place uses srcOffset
};

class WholeArrayReversal : public testing::TestWithParam<WholeArrayCase>
{
};

TEST_P (WholeArrayReversal, EveryElementEndsAtItsReversedPosition)
{
    const auto& row = GetParam();
    const auto table = bitReversalTable (row.n);
    const size_t bytes = size_t (row.n) * 8;
    GuardedBuffer src (bytes, row.srcOffset), dst (bytes, row.dstOffset);
    number (src.floats(), row.n);

    if (row.copy)
    {
        bitReverseCopy_SSE2 (src.floats(), dst.floats(), row.n, table.data());
        EXPECT_EQ (firstMisplaced (dst.floats(), row.n), -1);
        EXPECT_EQ (firstChanged (src.floats(), row.n), -1) << "the source stays unchanged";
        bitReverseCopy_SSE2 (dst.floats(), src.floats(), row.n, table.data());
        EXPECT_EQ (firstChanged (src.floats(), row.n), -1) << "twice";
    }
    else
    {
        bitReverseInPlace_SSE2 (src.floats(), row.n, table.data());
        EXPECT_EQ (firstMisplaced (src.floats(), row.n), -1);
        bitReverseInPlace_SSE2 (src.floats(), row.n, table.data());
        EXPECT_EQ (firstChanged (src.floats(), row.n), -1) << "twice";
    }
    EXPECT_TRUE (src.guardsIntact() && dst.guardsIntact());
}

std::vector<WholeArrayCase> wholeArrayCases()
{
    std::vector<WholeArrayCase> cases;
    const struct
    {
        const char* name;
        size_t srcOffset, dstOffset;
    } placements[] = { { "Aligned", 0, 0 }, { "EightOff", 8, 8 }, { "SrcAligned", 0, 8 }, { "DstAligned", 8, 0 } };
    for (const int n : { 8, 16, 32, 64, 32768, 65536 })
        for (const bool copy : { false, true })
            for (const auto& placement : placements)
            {
                // In place there is one buffer: aligned or 8 bytes off.
                if (! copy && placement.srcOffset != placement.dstOffset)
                    continue;
                cases.push_back ({ (copy ? "Copy" : "InPlace") + std::to_string (n) + placement.name, n, copy,
                                   placement.srcOffset, placement.dstOffset });
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Lengths, WholeArrayReversal, testing::ValuesIn (wholeArrayCases()), rowName);

// The copy reads in order up to 32768 elements and writes in order above; either way its
// result is the in-place result.
TEST (BitReverseCopy, BothWalkingDirectionsGiveTheInPlaceResult)
{
    for (const int n : { 32768, 65536 })
    {
        const auto table = bitReversalTable (n);
        const auto x = FftTest::randomSignal (size_t (2 * n), unsigned (n));
        std::vector<float> copied (x.size()), inPlace (x);
        bitReverseCopy_SSE2 (x.data(), copied.data(), n, table.data());
        bitReverseInPlace_SSE2 (inPlace.data(), n, table.data());
        EXPECT_EQ (std::memcmp (copied.data(), inPlace.data(), x.size() * sizeof (float)), 0) << n;
    }
}

//==============================================================================
// The tile permutation with the in-tile swap table

struct TileCase
{
    const char* name;
    size_t offset;
};

class TileReversal : public testing::TestWithParam<TileCase>
{
};

TEST_P (TileReversal, FourThousandNinetySixElementsWithTheBuiltTable)
{
    // A tile table only: one tile of 64 x 64.
    std::vector<int32_t> table (1 + 1025 + 16);
    buildBlockBitReversalTable (12, 6, table.data());
    const int32_t* inTile = table.data() + 1;

    GuardedBuffer tile (4096 * 8, GetParam().offset);
    number (tile.floats(), 4096);
    bitReverseBlock_SSE2 (tile.floats(), 4096, inTile);
    EXPECT_EQ (firstMisplaced (tile.floats(), 4096), -1);
    bitReverseBlock_SSE2 (tile.floats(), 4096, inTile);
    EXPECT_EQ (firstChanged (tile.floats(), 4096), -1) << "twice";
    EXPECT_TRUE (tile.guardsIntact());
}

TEST_P (TileReversal, SixteenElementsWithTheDocumentedTable)
{
    const int32_t table[] = { 4, 8, 0, 12, 0 };
    GuardedBuffer tile (16 * 8, GetParam().offset);
    number (tile.floats(), 16);
    bitReverseBlock_SSE2 (tile.floats(), 16, table);
    EXPECT_EQ (firstMisplaced (tile.floats(), 16), -1);
    EXPECT_TRUE (tile.guardsIntact());
}

const TileCase tileCases[] = { { "Aligned16", 0 }, { "Aligned8", 8 }, { "Aligned4", 4 } };

INSTANTIATE_TEST_SUITE_P (Alignments, TileReversal, testing::ValuesIn (tileCases), rowName);

} // namespace
