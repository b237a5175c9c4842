// The tiled path's set-up tables in the record (orders 17, 19 and 25), the block
// bit-reversal table, and the tile copies that the other processor classes borrow.

#include "fft/Align.h"
#include "fft/RealFft.h"
#include "fft/large/TileCopies.h"
#include "fft/tables/LargePlanTables.h"
#include "fft/tables/Radix4Tables.h"
#include "fft/tables/SineTables.h"
#include "FftTestSupport.h"
#include "GuardedTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::floatBits;
using FftTest::GuardedBuffer;
using FftTest::Transform;

namespace
{
// 2 pi in double precision, for the reference angles.
constexpr double twoPi = 6.283185307179586476925286766559;

// Reverses the low `bits` bits of value, e.g. value 1 with 6 bits gives 32.
int reverseBits (int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

// Gives a raw byte view of the record, for comparing its tables at their byte offsets.
const uint8_t* bytesOf (const RealFftSpec* spec) { return reinterpret_cast<const uint8_t*> (spec); }

// The radix-4 twiddles of 2^h points that a record of `order` builds from its own sine table.
std::vector<float> radix4TwiddlesOf (int h, int order)
{
    // A sine table of 2^order points holds N/4 floats. The extra 16 floats (64 bytes) leave room
    // for alignUp64 to move the start forward.
    std::vector<float> sine ((size_t (1) << order) / 4 + 16);
    buildSineTable (order, alignUp64 (sine.data()));
    // 8 << h bytes is 2 << h floats, 2^h complex values, and exactly that many are copied out.
    GuardedBuffer out (size_t (8) << h);
    buildRadix4Twiddles (h, alignUp64 (sine.data()), order, out.floats());
    return std::vector<float> (out.floats(), out.floats() + (size_t (2) << h));
}

bool sameBits (const float* a, const std::vector<float>& b) { return std::memcmp (a, b.data(), b.size() * sizeof (float)) == 0; }

// One level table checked value by value against cos and sin in double: column blocks of
// b columns, passes of span 4^i b over F = 4^(i+1) g, the last pass for the first half of
// its span and without 3K.
void expectLevelTable (const float* table, int H, int rowOrder, int tileOrder)
{
    // For order 17 (H 16, rowOrder 4, tileOrder 9) this gives g = 4096, b = 32 and 2 passes, so
    // 4096 / 32 = 128 column blocks.
    const int64_t g = int64_t (1) << (H - rowOrder), b = int64_t (1) << (tileOrder - rowOrder);
    const int passes = rowOrder / 2;
    for (int64_t c0 = 0; c0 < g; c0 += b)
        for (int i = 0; i < passes; ++i)
        {
            const bool last = i == passes - 1;
            // With b = 32 and g = 4096, pass 0 has span 32 over f = 16384 and pass 1 has span 128
            // over f = 65536 = 2^H.
            const int64_t span = b << (2 * i), f = (int64_t (4) << (2 * i)) * g;
            const int multiples = last ? 2 : 3;
            // Each group of 4 lanes holds, for each multiple, 4 cosines and then 4 sines, so the
            // table moves on by 8 floats per multiple.
            for (int64_t k0 = 0; k0 < (last ? span / 2 : span); k0 += 4, table += 8 * multiples)
                for (int lane = 0; lane < 4; ++lane)
                    for (int m = 1; m <= multiples; ++m)
                    {
                        // The row index kappa / b steps by g, and the column is c0 + kappa % b.
                        // With c0 = 32, b = 32 and kappa = 33 this gives 4096 + 33 = 4129.
                        const int64_t kappa = k0 + lane, frequency = (kappa / b) * g + c0 + kappa % b;
                        const double angle = twoPi * double (m * frequency) / double (f);
                        const float c = table[8 * (m - 1) + lane], s = table[8 * (m - 1) + 4 + lane];
                        ASSERT_NEAR (c, std::cos (angle), 1e-7) << "c0 " << c0 << " pass " << i << " k " << kappa;
                        ASSERT_NEAR (s, -std::sin (angle), 1e-7) << "c0 " << c0 << " pass " << i << " k " << kappa;
                        // Stored zeros must be +0, never -0.
                        ASSERT_FALSE (c == 0.0f && std::signbit (c));
                        ASSERT_FALSE (s == 0.0f && std::signbit (s));
                    }
        }
}
} // namespace

TEST (LargePlanTables, BlockBitReversalTableOfHalfOrderEighteen)
{
    // 64 tile entries for 6 tile bits, then 1024 in-tile slots and one terminating slot.
    const int tiles = 64, slots = 1025;
    GuardedBuffer buffer ((tiles + slots) * sizeof (int32_t));
    auto* table = reinterpret_cast<int32_t*> (buffer.bytes());
    // The builder returns the next 64-byte aligned address past the table.
    EXPECT_EQ (buildBlockBitReversalTable (18, 6, table), alignUp64 (table + tiles + slots));

    for (int j = 0; j < tiles; ++j)
        ASSERT_EQ (table[j], reverseBits (j, 6) * 64) << "tile " << j;

    const int32_t* inTile = table + tiles;
    int slot = 0;
    // Pairs are listed by increasing i, each as 4 i and 4 rev(i). The 32 ten-bit palindromes are
    // left out, which leaves (1024 - 32) / 2 = 496 pairs.
    for (int i = 1; i < 1024; ++i)
        if (i < reverseBits (i, 10))
        {
            ASSERT_EQ (inTile[slot], 4 * i);
            ASSERT_EQ (inTile[slot + 1], 4 * reverseBits (i, 10));
            slot += 2;
        }
    EXPECT_EQ (slot, 992) << "496 pairs";
    // A zero slot ends the pair list.
    EXPECT_EQ (inTile[992], 0);
    // The self-reversed values after 0 fill the slots from 1023 downward, in increasing order of
    // i.
    int self = 1023;
    for (int i = 1; i < 1024; ++i)
    {
        if (i != reverseBits (i, 10))
            continue;
        ASSERT_EQ (inTile[self], 4 * i) << i;
        --self;
    }
    EXPECT_EQ (self, 992) << "31 self-reversed groups fill slots 993 to 1023";
    EXPECT_EQ (inTile[1024], 0);
    EXPECT_TRUE (buffer.guardsIntact());
}

TEST (LargePlanTables, RecordOfOrderSeventeen)
{
    const Transform t (17, FftScaleNone);
    const RealFftSpec& spec = *t.spec;
    EXPECT_EQ (spec.bitReversalTableOffset, 84u);
    // The whole-length table holds 2 rev(i, 14) for 16384 entries, followed by a zero.
    const int32_t* reversal = spec.bitReversalTable();
    for (int i = 0; i < 16384; ++i)
        ASSERT_EQ (reversal[i], 2 * reverseBits (i, 14)) << i;
    EXPECT_EQ (reversal[16384], 0);

    // The leaf twiddles of 4096 points right after the whole-length table, then the level table.
    EXPECT_EQ (spec.twiddlesOffset, uint32_t (roundUp64 (84 + 4 * 16385)));
    // The leaf twiddles of 2^12 points, built from the order-17 sine table.
    EXPECT_TRUE (sameBits (spec.twiddles(), radix4TwiddlesOf (12, 17)));
    // 8 * 4096 bytes is 4096 complex floats of leaf twiddles.
    EXPECT_EQ (spec.levelTablesOffset[0], spec.twiddlesOffset + 8 * 4096);
    EXPECT_EQ (spec.levelTablesOffset[1], 0u);
    EXPECT_EQ (spec.levelTablesOffset[2], 0u);
    // 128 column blocks of 32 columns, each 448 floats (1792 bytes): a pass of span 32
    // (8 entries of 24 floats) and the last pass of span 128 (16 entries of 16 floats).
    expectLevelTable (spec.levelTable (0), 16, 4, 9);
    // The room is 262144 bytes, though 128 blocks of 448 floats use only 229376 of them.
    EXPECT_EQ (spec.splitTwiddlesForwardOffset, spec.levelTablesOffset[0] + 4 * 65536) << "the level table's 256 KB room";
    EXPECT_EQ (spec.workBufferBytes, 32768);
    EXPECT_TRUE (t.guardsIntact());
}

TEST (LargePlanTables, RecordOfOrderNineteen)
{
    const Transform t (19, FftScaleNone);
    const RealFftSpec& spec = *t.spec;
    const auto* bytes = bytesOf (&spec);

    // An order-19 record stores the half-order 18 block table byte for byte at offset 84.
    GuardedBuffer blockTable ((64 + 1025) * sizeof (int32_t));
    buildBlockBitReversalTable (18, 6, reinterpret_cast<int32_t*> (blockTable.bytes()));
    EXPECT_EQ (spec.bitReversalTableOffset, 84u);
    EXPECT_EQ (std::memcmp (bytes + 84, blockTable.bytes(), blockTable.sizeInBytes()), 0);

    // 84 + 4 * 1089 = 4440, which rounds up to 4480.
    EXPECT_EQ (spec.twiddlesOffset, uint32_t (roundUp64 (84 + 4 * (64 + 1025))));
    EXPECT_TRUE (sameBits (spec.twiddles(), radix4TwiddlesOf (14, 19)));
    EXPECT_EQ (spec.workBufferBytes, 131072);

    // Two-level split tables: 1024 in-block entries and 128 rotations, forward = inverse.
    const size_t splitBytes = (1024 + 128) * 8;
    // Each table holds 1152 entries of 8 bytes, 9216 bytes, with the inverse placed straight after
    // the forward.
    EXPECT_EQ (spec.splitTwiddlesInverseOffset, spec.splitTwiddlesForwardOffset + splitBytes);
    EXPECT_EQ (std::memcmp (spec.splitTwiddlesForward(), spec.splitTwiddlesInverse(), splitBytes), 0);
    const float* split = spec.splitTwiddlesForward();
    // Within each group of 4, step t = 1 goes to lane 1, t = 2 to lane 0, t = 3 to lane 3 and t =
    // 4 to lane 2. Cosines come before sines in each 8-float group.
    const int laneOffset[4] = { 1, 0, 3, 2 };
    for (int t = 1; t <= 1024; ++t)
    {
        const int group = (t - 1) / 4, lane = laneOffset[(t - 1) % 4];
        const double angle = twoPi * t / 524288.0;
        ASSERT_NEAR (split[8 * group + lane], std::cos (angle), 1e-7) << t;
        ASSERT_NEAR (split[8 * group + 4 + lane], -std::sin (angle), 1e-7) << t;
    }
    // After the 2048 in-block floats come the rotations as interleaved (cos, -sin) pairs at steps
    // of 1024. Together the 128 of them cover 131072 steps, a quarter of the 524288-step circle.
    for (int m = 0; m < 128; ++m)
    {
        const double angle = twoPi * 1024.0 * m / 524288.0;
        ASSERT_NEAR (split[2048 + 2 * m], std::cos (angle), 1e-7) << m;
        ASSERT_NEAR (split[2048 + 2 * m + 1], -std::sin (angle), 1e-7) << m;
    }
    EXPECT_TRUE (t.guardsIntact());
}

// Half-order 24 splits into 256 rows of half-order 16, each a level of its own: the record
// holds the level table of depth 1, the one an order-17 record has at depth 0.
TEST (LargePlanTables, RecordOfOrderTwentyFiveHasTwoLevels)
{
    // The order-17 record serves as the reference for the depth-1 table and the leaf twiddles.
    const Transform order25 (25, FftScaleNone), order17 (17, FftScaleNone);
    const RealFftSpec& spec = *order25.spec;
    EXPECT_NE (spec.levelTablesOffset[1], 0u);
    EXPECT_EQ (spec.levelTablesOffset[2], 0u);
    // The deepest level sits straight after the leaf twiddles, and level 0 follows after level 1's
    // 256 KB room.
    EXPECT_EQ (spec.levelTablesOffset[1], spec.twiddlesOffset + 8 * 4096) << "deepest level first";
    EXPECT_EQ (spec.levelTablesOffset[0], spec.levelTablesOffset[1] + 4 * 65536);
    // 57344 floats is 128 blocks of 448, the part of the room actually used.
    EXPECT_EQ (std::memcmp (spec.levelTable (1), order17.spec->levelTable (0), 4 * 57344), 0);
    EXPECT_EQ (std::memcmp (spec.twiddles(), order17.spec->twiddles(), 8 * 4096), 0);
    // 256 * 64 complex floats of 8 bytes each gives 131072 bytes.
    EXPECT_EQ (spec.workBufferBytes, 131072) << "the 256 x 64 combining tile";
    EXPECT_TRUE (order25.guardsIntact() && order17.guardsIntact());
}

//==============================================================================
// Tile copies

struct TileCopyCase
{
    const char* name;
    // Offsets 4 and 8 put the array off a 16-byte boundary.
    size_t offset; // of the large array
};

class TileCopies : public testing::TestWithParam<TileCopyCase>
{
protected:
    // The stride of 96 is wider than the 32 tile columns, so each row has elements outside the
    // tile.
    static constexpr int rows = 16, cols = 32, stride = 96; // elements

    // Element (r, c) of the large array = (1000 r + c, -(1000 r + c)).
    GuardedBuffer numberedArray()
    {
        // rows * stride complex elements of 8 bytes each.
        GuardedBuffer array (size_t (rows) * stride * 8, GetParam().offset);
        for (int i = 0; i < rows * stride; ++i)
        {
            // Element 200 is row 2, column 8, so it holds 2008.
            array.floats()[2 * i] = float (1000 * (i / stride) + i % stride);
            array.floats()[2 * i + 1] = -array.floats()[2 * i];
        }
        return array;
    }
};

TEST_P (TileCopies, GatherTakesRowsByTheStrideAndScatterPutsThemBack)
{
    auto array = numberedArray();
    const auto original = std::vector<float> (array.floats(), array.floats() + 2 * rows * stride);
    GuardedBuffer tile (size_t (rows) * cols * 8);
    // The tile covers columns 40 to 71 of each 96-element row.
    const int c0 = 40;
    // The tile is dense, with row r starting at element r * cols. Only the real parts are checked.
    gatherTile_SSE2 (array.floats() + 2 * c0, tile.floats(), stride, rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            ASSERT_EQ (tile.floats()[2 * (r * cols + c)], float (1000 * r + c0 + c)) << r << ", " << c;

    // The array is cleared first, so the check below shows that scatter writes only the tile's
    // columns and leaves the rest zero.
    std::memset (array.bytes(), 0, array.sizeInBytes());
    // Mode 0 writes the interleaved pairs back as they are.
    scatterTile_SSE2 (array.floats() + 2 * c0, tile.floats(), stride, rows, cols, 0);
    for (int i = 0; i < rows * stride; ++i)
    {
        const bool inTile = i % stride >= c0 && i % stride < c0 + cols;
        ASSERT_EQ (array.floats()[2 * i], inTile ? original[2 * i] : 0.0f) << i;
        ASSERT_EQ (array.floats()[2 * i + 1], inTile ? original[2 * i + 1] : 0.0f) << i;
    }
    EXPECT_TRUE (array.guardsIntact() && tile.guardsIntact());
}

TEST_P (TileCopies, ScatterModeOneInterleavesEachQuad)
{
    GuardedBuffer tile (size_t (rows) * cols * 8);
    // Quad-split: group q of a row holds re 4q..4q+3, then im 4q..4q+3.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            // The group starts at column c rounded down to a multiple of 4. For c = 6 it is
            // element 4, with re at float 2 of the group and im at float 6.
            float* group = tile.floats() + 2 * (r * cols + c - c % 4);
            group[c % 4] = float (1000 * r + c);
            group[4 + c % 4] = -float (1000 * r + c);
        }
    auto array = numberedArray();
    // Mode 1 turns each quad back into interleaved (re, im) pairs, here starting at column 0.
    scatterTile_SSE2 (array.floats(), tile.floats(), stride, rows, cols, 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            const float* element = array.floats() + 2 * (r * stride + c);
            ASSERT_EQ (element[0], float (1000 * r + c)) << r << ", " << c;
            ASSERT_EQ (element[1], -float (1000 * r + c)) << r << ", " << c;
        }
    EXPECT_TRUE (array.guardsIntact() && tile.guardsIntact());
}

const TileCopyCase tileCopyCases[] = { { "Aligned", 0 }, { "EightOff", 8 }, { "FourOff", 4 } };

// Each case's name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P (Alignments, TileCopies, testing::ValuesIn (tileCopyCases),
                          [] (const auto& info) { return std::string (info.param.name); });
