// The pieces of the tiled path of the AVX and AVX2 classes: the tile FFT against the radix-4
// path, whose stages it shares, its first stages, its output orders and placement; the tile
// passes and tile FFT of the AVX2 class against the AVX ones; the tile copies.

#include "fft/Align.h"
#include "fft/avx/AvxRadix4.h"
#include "fft/avx/large/AvxLargeFft.h"
#include "fft/avx/large/AvxTileFft.h"
#include "fft/avx/tables/AvxTables.h"
#include "AvxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::bitsOf;
using FftTest::ColumnRecord;
using FftTest::GuardedBuffer;

namespace
{
using Stage = void (*) (const float* source, float* target, int length);
using Radix4FirstStage = void (*) (const float* src, float* target, const int32_t* table, int n);
using TileFft = void (*) (float* block, int n, const float* twiddles, float* work, int interleaveOutput);
using Radix4 = void (*) (const float* src, float* dst, int n, const float* twiddles, const int32_t* table, float* work);

// One class's members for one direction.
struct Members
{
    Stage dft4, dft8;
    Radix4FirstStage radix4Dft4, radix4Dft8;
    TileFft tileFft;
    Radix4 radix4;
};

Members membersOf (ProcessorClass processorClass, bool inverse)
{
    if (processorClass == ProcessorClassAVX2)
        return inverse ? Members { cfftDft4StageInverse_AVX, cfftDft8StageInverse_AVX2, bitReverseDft4Inverse_AVX2,
                                   bitReverseDft8Inverse_AVX2, cfftLargeTileFftInverse_AVX2, cfftRadix4Inverse_AVX2 }
                       : Members { cfftDft4StageForward_AVX, cfftDft8StageForward_AVX2, bitReverseDft4Forward_AVX2,
                                   bitReverseDft8Forward_AVX2, cfftLargeTileFftForward_AVX2, cfftRadix4Forward_AVX2 };
    return inverse ? Members { cfftDft4StageInverse_AVX, cfftDft8StageInverse_AVX, bitReverseDft4Inverse_AVX,
                               bitReverseDft8Inverse_AVX, cfftLargeTileFftInverse_AVX, cfftRadix4Inverse_AVX }
                   : Members { cfftDft4StageForward_AVX, cfftDft8StageForward_AVX, bitReverseDft4Forward_AVX,
                               bitReverseDft8Forward_AVX, cfftLargeTileFftForward_AVX, cfftRadix4Forward_AVX };
}

int log2Of (int n) { return int (std::lround (std::log2 (n))); }

// The complex sequence in bit-reversed order: value i goes to rev(i).
std::vector<float> bitReversed (const std::vector<float>& values)
{
    const int n = int (values.size() / 2), bits = log2Of (n);
    std::vector<float> reversed (values.size());
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed[size_t (2 * r)] = values[size_t (2 * i)];
        reversed[size_t (2 * r + 1)] = values[size_t (2 * i + 1)];
    }
    return reversed;
}

// The tables of n complex points: a radix-4 record of real order log2 n + 1 (n up to 2^18).
struct Tables
{
    ColumnRecord record;
    explicit Tables (ProcessorClass processorClass, int n) : record (processorClass, log2Of (n) + 1, FftScaleNone) {}
    const float* twiddles() const { return record.spec->twiddles(); }
    const int32_t* bitReversalTable() const { return record.spec->bitReversalTable(); }
    float* work() const { return reinterpret_cast<float*> (alignUp64 (record.work->bytes())); }
};

// The tile FFT on a copy of the bit-reversed values, in a block `offset` bytes after a 64-byte
// boundary.
std::vector<float> runTileFft (const Members& members, const Tables& tables, const std::vector<float>& reversed,
                               int interleaveOutput, size_t offset = 0)
{
    GuardedBuffer block (reversed.size() * 4, offset);
    std::copy (reversed.begin(), reversed.end(), block.floats());
    members.tileFft (block.floats(), int (reversed.size() / 2), tables.twiddles(), tables.work(), interleaveOutput);
    EXPECT_TRUE (block.guardsIntact() && tables.record.guardsIntact());
    return std::vector<float> (block.floats(), block.floats() + reversed.size());
}

std::vector<float> runRadix4 (const Members& members, const Tables& tables, const std::vector<float>& values)
{
    std::vector<float> out (values.size());
    members.radix4 (values.data(), out.data(), int (values.size() / 2), tables.twiddles(), tables.bitReversalTable(),
                    tables.work());
    return out;
}

struct ClassCase
{
    ProcessorClass processorClass;
    bool inverse;
};

std::vector<ClassCase> classCases()
{
    std::vector<ClassCase> cases;
    for (const auto processorClass : { ProcessorClassAVX, ProcessorClassAVX2 })
        for (const bool inverse : { false, true })
            cases.push_back ({ processorClass, inverse });
    return cases;
}

std::string caseName (const testing::TestParamInfo<ClassCase>& info)
{
    return std::string (realFftClassDescription (info.param.processorClass).name) + (info.param.inverse ? "_Inverse" : "_Forward");
}

class AvxTileFft : public testing::TestWithParam<ClassCase>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam().processorClass); }
    Members members() const { return membersOf (GetParam().processorClass, GetParam().inverse); }
};
} // namespace

// The tile FFT's first stages read in order what the radix-4 path's first stage reads through
// the bit-reversal table, and give its bits: the 4-point stage for powers of 4, the 8-point
// stage otherwise; also in place.
TEST_P (AvxTileFft, FirstStagesGiveTheBitsOfTheRadix4PathsFirstStage)
{
    const auto m = members();
    for (const int n : { 128, 256, 2048, 4096, 32768, 65536 })
    {
        const bool powerOfFour = log2Of (n) % 2 == 0;
        const Tables tables (GetParam().processorClass, n);
        const auto values = FftTest::randomSignal (size_t (2 * n), unsigned (n));
        std::vector<float> radix4 (values.size()), tile (values.size());
        (powerOfFour ? m.radix4Dft4 : m.radix4Dft8) (values.data(), radix4.data(), tables.bitReversalTable(), n);
        auto reversed = bitReversed (values);
        (powerOfFour ? m.dft4 : m.dft8) (reversed.data(), tile.data(), n);
        EXPECT_EQ (bitsOf (tile), bitsOf (radix4)) << n;
        (powerOfFour ? m.dft4 : m.dft8) (reversed.data(), reversed.data(), n);
        EXPECT_EQ (bitsOf (reversed), bitsOf (radix4)) << n << " in place";
    }
}

// From its first stage on the tile FFT does what the radix-4 path does, in another visiting
// order: with interleaved output it gives the radix-4 path's bits for the bit-reversed input.
// The lengths the tiled path uses: 2^15 (8-point first stage, leaves of 2048), 2^16 (4-point,
// leaves of 1024), 2^17, 2^18.
TEST_P (AvxTileFft, InterleavedResultIsTheRadix4PathsBits)
{
    const auto m = members();
    for (const int n : { 1 << 15, 1 << 16, 1 << 17, 1 << 18 })
    {
        const Tables tables (GetParam().processorClass, n);
        const auto values = FftTest::randomSignal (size_t (2 * n), unsigned (n + 1));
        EXPECT_EQ (bitsOf (runTileFft (m, tables, bitReversed (values), 1)), bitsOf (runRadix4 (m, tables, values))) << n;
    }
}

// Flag 0 leaves the same values in split octets: floats 16g .. 16g + 7 hold the real parts of
// X[8g .. 8g + 7], floats 16g + 8 .. 16g + 15 their imaginary parts.
TEST_P (AvxTileFft, SplitOctetResultHoldsTheSameValues)
{
    const auto m = members();
    for (const int n : { 1 << 15, 1 << 16 })
    {
        const Tables tables (GetParam().processorClass, n);
        const auto reversed = bitReversed (FftTest::randomSignal (size_t (2 * n), unsigned (n + 2)));
        const auto interleaved = runTileFft (m, tables, reversed, 1), split = runTileFft (m, tables, reversed, 0);
        for (int k = 0; k < n; ++k)
        {
            const size_t octet = size_t (16 * (k / 8)), lane = size_t (k % 8);
            const auto bitsAt = [] (const std::vector<float>& values, size_t i) { return FftTest::floatBits (values[i]); };
            ASSERT_EQ (bitsAt (split, octet + lane), bitsAt (interleaved, size_t (2 * k))) << n << " X" << k;
            ASSERT_EQ (bitsAt (split, octet + 8 + lane), bitsAt (interleaved, size_t (2 * k + 1))) << n << " X" << k;
        }
    }
}

// A block off a 32-byte boundary is transformed through the work buffer to the same bits; an
// aligned block leaves the work buffer untouched.
TEST_P (AvxTileFft, UnalignedBlockGivesTheAlignedBitsThroughTheWorkBuffer)
{
    const auto m = members();
    for (const int n : { 1 << 15, 1 << 16 })
    {
        Tables tables (GetParam().processorClass, n);
        const auto reversed = bitReversed (FftTest::randomSignal (size_t (2 * n), unsigned (n + 3)));
        for (const int flag : { 0, 1 })
        {
            tables.record.refillWork();
            const auto aligned = runTileFft (m, tables, reversed, flag, 32);
            EXPECT_TRUE (tables.record.workUntouched()) << n << " flag " << flag;
            for (const size_t offset : { 4u, 8u, 16u, 40u })
            {
                tables.record.refillWork();
                EXPECT_EQ (bitsOf (runTileFft (m, tables, reversed, flag, offset)), bitsOf (aligned))
                    << n << " flag " << flag << " offset " << offset;
                EXPECT_FALSE (tables.record.workUntouched()) << "the stages ran in the work buffer";
            }
        }
    }
}

// The bit-reversed order of a unit impulse at 0 is the impulse: every bin is exactly 1.
TEST_P (AvxTileFft, UnitImpulseGivesAllOnes)
{
    const auto m = members();
    for (const int n : { 1 << 15, 1 << 16, 1 << 18 })
    {
        const Tables tables (GetParam().processorClass, n);
        std::vector<float> impulse (size_t (2 * n), 0.0f);
        impulse[0] = 1.0f;
        const auto result = runTileFft (m, tables, impulse, 1);
        for (int k = 0; k < n; ++k)
        {
            ASSERT_EQ (result[size_t (2 * k)], 1.0f) << n << " bin " << k;
            ASSERT_EQ (result[size_t (2 * k + 1)], 0.0f) << n << " bin " << k;
        }
    }
}

TEST_P (AvxTileFft, MatchesTheDoublePrecisionDft)
{
    const int n = 1 << 17;
    const Tables tables (GetParam().processorClass, n);
    const auto values = FftTest::randomSignal (size_t (2 * n), 11);
    std::vector<FftTest::Complex> z (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        z[size_t (i)] = { values[size_t (2 * i)], values[size_t (2 * i + 1)] };
    const auto spectrum = FftTest::referenceComplexDft (z, GetParam().inverse ? 1 : -1);
    std::vector<double> flat (values.size());
    for (int k = 0; k < n; ++k)
    {
        flat[size_t (2 * k)] = spectrum[size_t (k)].real();
        flat[size_t (2 * k + 1)] = spectrum[size_t (k)].imag();
    }
    EXPECT_LE (FftTest::relativeRmsError (runTileFft (members(), tables, bitReversed (values), 1).data(), flat), 2e-6);
}

INSTANTIATE_TEST_SUITE_P (Classes, AvxTileFft, testing::ValuesIn (classCases()), caseName);

// The AVX2 tile FFT and tile passes fuse their twiddle products: they differ from the AVX ones
// by rounding alone, and they do differ.
TEST (AvxClassesTileFft, FusedTileFftDiffersFromTheAvxOneByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    for (const int n : { 1 << 15, 1 << 16 })
    {
        const Tables tables (ProcessorClassAVX, n);
        const auto reversed = bitReversed (FftTest::randomSignal (size_t (2 * n), unsigned (n + 4)));
        for (const bool inverse : { false, true })
        {
            const auto fused = runTileFft (membersOf (ProcessorClassAVX2, inverse), tables, reversed, 0);
            const auto separate = runTileFft (membersOf (ProcessorClassAVX, inverse), tables, reversed, 0);
            EXPECT_LT (FftTest::relativeRmsDifference (fused, separate), 1e-6) << n << " inverse " << inverse;
            EXPECT_NE (bitsOf (fused), bitsOf (separate)) << n << " inverse " << inverse;
        }
    }
}

namespace
{
using TilePass = void (*) (float* tile, int u, int groups, const float* twiddles);
} // namespace

// The passes of an order-20 combine (u = 64 with four groups, then the last pass of u = 256) on
// a 16 x 64 tile, with the record's level table.
TEST (AvxClassesTilePasses, FusedPassesDifferFromTheAvxOnesByRoundingOnly)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX2);
    const ColumnRecord record (ProcessorClassAVX, 20, FftScaleNone);
    const TilePass avx[2] = { cfftLargeTilePassForward_AVX, cfftLargeTilePassInverse_AVX };
    const TilePass avx2[2] = { cfftLargeTilePassForward_AVX2, cfftLargeTilePassInverse_AVX2 };
    const auto tile = FftTest::randomSignal (2 * 1024, 21);
    const float* twiddles = record.spec->levelTable (0);
    for (const bool inverse : { false, true })
        for (const auto& [u, groups, table] : { std::tuple { 64, 4, twiddles }, std::tuple { 256, 1, twiddles + 384 } })
        {
            auto fused = tile, separate = tile;
            avx2[inverse] (fused.data(), u, groups, table);
            avx[inverse] (separate.data(), u, groups, table);
            EXPECT_LT (FftTest::relativeRmsDifference (fused, separate), 1e-6) << "u " << u << " inverse " << inverse;
            EXPECT_NE (bitsOf (fused), bitsOf (separate)) << "u " << u << " inverse " << inverse;
        }
}

//==============================================================================
// Tile copies

namespace
{
class AvxTileCopies : public testing::TestWithParam<size_t>
{
protected:
    static constexpr int rows = 16, cols = 64, stride = 192; // values

    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassAVX); }

    // Value (r, c) of the large array = (1000 r + c, -(1000 r + c)), the array GetParam()
    // bytes after a 64-byte boundary.
    GuardedBuffer numberedArray()
    {
        GuardedBuffer array (size_t (rows) * stride * 8, GetParam());
        for (int i = 0; i < rows * stride; ++i)
        {
            array.floats()[2 * i] = float (1000 * (i / stride) + i % stride);
            array.floats()[2 * i + 1] = -array.floats()[2 * i];
        }
        return array;
    }
};
} // namespace

TEST_P (AvxTileCopies, GatherTakesRowsByTheStrideAndScatterPutsThemBack)
{
    auto array = numberedArray();
    const std::vector<float> original (array.floats(), array.floats() + 2 * rows * stride);
    GuardedBuffer tile (size_t (rows) * cols * 8);
    const int c0 = 72;
    gatherTile_AVX (array.floats() + 2 * c0, tile.floats(), stride, rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            ASSERT_EQ (tile.floats()[2 * (r * cols + c)], float (1000 * r + c0 + c)) << r << ", " << c;
            ASSERT_EQ (tile.floats()[2 * (r * cols + c) + 1], -float (1000 * r + c0 + c)) << r << ", " << c;
        }

    std::memset (array.bytes(), 0, array.sizeInBytes());
    scatterTile_AVX (array.floats() + 2 * c0, tile.floats(), stride, rows, cols, 0);
    for (int i = 0; i < rows * stride; ++i)
    {
        const bool inTile = i % stride >= c0 && i % stride < c0 + cols;
        ASSERT_EQ (array.floats()[2 * i], inTile ? original[size_t (2 * i)] : 0.0f) << i;
        ASSERT_EQ (array.floats()[2 * i + 1], inTile ? original[size_t (2 * i + 1)] : 0.0f) << i;
    }
    EXPECT_TRUE (array.guardsIntact() && tile.guardsIntact());
}

TEST_P (AvxTileCopies, ScatterModeOneInterleavesEachOctet)
{
    GuardedBuffer tile (size_t (rows) * cols * 8);
    // Split octets: octet o of a row holds the real parts of values 8o .. 8o + 7, then their
    // imaginary parts.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            float* octet = tile.floats() + 2 * (r * cols + c - c % 8);
            octet[c % 8] = float (1000 * r + c);
            octet[8 + c % 8] = -float (1000 * r + c);
        }
    auto array = numberedArray();
    std::memset (array.bytes(), 0, array.sizeInBytes());
    scatterTile_AVX (array.floats(), tile.floats(), stride, rows, cols, 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < stride; ++c)
        {
            const float* value = array.floats() + 2 * (r * stride + c);
            ASSERT_EQ (value[0], c < cols ? float (1000 * r + c) : 0.0f) << r << ", " << c;
            ASSERT_EQ (value[1], c < cols ? -float (1000 * r + c) : 0.0f) << r << ", " << c;
        }
    EXPECT_TRUE (array.guardsIntact() && tile.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (Offsets, AvxTileCopies, testing::Values (0u, 4u, 8u, 32u),
                          [] (const auto& info) { return "Offset" + std::to_string (info.param); });
