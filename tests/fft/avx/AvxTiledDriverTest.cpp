// The steps the tiled path of the AVX and AVX2 classes takes, recorded instead of run: the
// shared driver runs on a copy of the class's description whose callees only log their calls.
// The arrays are address space without memory behind it, so a step the driver took itself
// instead of handing it to a callee would fault, and order 28 needs no gigabytes.

#include "fft/RealFftClassDescription.h"
#include "fft/avx/large/AvxLargeFft.h"
#include "fft/avx/large/AvxTileFft.h"
#include "fft/avx/tables/AvxTables.h"
#include "fft/avx/vector/AvxVectorHelpers.h"
#include "fft/kernels/BitReversal.h"
#include "fft/large/LargeFft.h"
#include "fft/tables/LargePlanTables.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

namespace
{
enum class Step
{
    copy,
    gather,
    reverse,
    scatter,
    tileFft,
    scale,
    pass
};

// One callee call: where in the large array, where in the work buffer, and its numbers.
struct Call
{
    Step step;
    const float* data = nullptr;
    const float* tile = nullptr;
    int64_t n0 = 0, n1 = 0, n2 = 0, n3 = 0;
    const void* table = nullptr;

    bool operator== (const Call& other) const
    {
        return step == other.step && data == other.data && tile == other.tile && n0 == other.n0 && n1 == other.n1
               && n2 == other.n2 && n3 == other.n3 && table == other.table;
    }

    static Call gather (const float* data, const float* tile, int stride, int rows, int cols)
    {
        return { Step::gather, data, tile, stride, rows, cols, 0, nullptr };
    }
    static Call scatter (const float* data, const float* tile, int stride, int rows, int cols, int mode)
    {
        return { Step::scatter, data, tile, stride, rows, cols, mode, nullptr };
    }
    static Call tileFft (const float* block, int n, const float* twiddles)
    {
        return { Step::tileFft, block, nullptr, n, 0, 0, 0, twiddles };
    }
    static Call scale (const float* block, int floats) { return { Step::scale, block, nullptr, floats, 0, 0, 0, nullptr }; }
    static Call pass (const float* tile, int u, int groups, const float* twiddles)
    {
        return { Step::pass, nullptr, tile, u, groups, 0, 0, twiddles };
    }
};

void PrintTo (const Call& call, std::ostream* os)
{
    const char* names[] = { "copy", "gather", "reverse", "scatter", "tileFft", "scale", "pass" };
    *os << names[int (call.step)] << " data " << call.data << " tile " << call.tile << " (" << call.n0 << ", " << call.n1
        << ", " << call.n2 << ", " << call.n3 << ") table " << call.table;
}

// The recording callees write here.
std::vector<Call> calls;
float recordedScale = 0.0f;
const float* workStart = nullptr;

void recordGather (const float* src, float* tile, int stride, int rows, int cols)
{
    calls.push_back (Call::gather (src, tile, stride, rows, cols));
}
void recordScatter (float* dst, const float* tile, int stride, int rows, int cols, int mode)
{
    calls.push_back (Call::scatter (dst, tile, stride, rows, cols, mode));
}
void recordReverse (float* tile, int n, const int32_t* inTileTable)
{
    calls.push_back ({ Step::reverse, nullptr, tile, n, 0, 0, 0, inTileTable });
}
FftStatus recordCopy (const void* src, void* dst, int32_t bytes)
{
    calls.push_back ({ Step::copy, static_cast<const float*> (dst), static_cast<const float*> (src), bytes, 0, 0, 0, nullptr });
    return FftStatusOk;
}
void recordTileFft (float* block, int n, const float* twiddles, float* work, int interleaveOutput)
{
    EXPECT_EQ (work, workStart);
    calls.push_back ({ Step::tileFft, block, nullptr, n, interleaveOutput, 0, 0, twiddles });
}
FftStatus recordScale (float scale, float* data, int32_t floats)
{
    recordedScale = scale;
    calls.push_back (Call::scale (data, floats));
    return FftStatusOk;
}
void recordPass (float* tile, int u, int groups, const float* twiddles)
{
    calls.push_back (Call::pass (tile, u, groups, twiddles));
}
void refuse (const float*, float*, int, const int32_t*) { ADD_FAILURE() << "no whole-array bit reversal in the tiled band"; }
void refuseInPlace (float*, int, const int32_t*) { ADD_FAILURE() << "no whole-array bit reversal in the tiled band"; }

// The class's description with every callee of the tiled path recording.
RealFftClassDescription recordingCopyOf (const RealFftClassDescription& description)
{
    RealFftClassDescription recording = description;
    for (auto* direction : { &recording.kernels.forward, &recording.kernels.inverse })
    {
        direction->radix4Block = recordTileFft;
        direction->tilePass = recordPass;
    }
    auto& kernels = recording.kernels;
    kernels.gatherTile = recordGather;
    kernels.scatterTile = recordScatter;
    kernels.bitReverseBlock = recordReverse;
    kernels.copyByteBlock = recordCopy;
    kernels.multiplyByConstantInPlace = recordScale;
    kernels.bitReverseCopy = refuse;
    kernels.bitReverseInPlace = refuseInPlace;
    return recording;
}

// Address space for 2^h values that nothing may touch.
class UntouchableArray
{
public:
    explicit UntouchableArray (size_t bytes) : size (bytes)
    {
        void* p = mmap (nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        start = p == MAP_FAILED ? nullptr : static_cast<float*> (p);
    }
    ~UntouchableArray()
    {
        if (start != nullptr)
            munmap (start, size);
    }
    UntouchableArray (const UntouchableArray&) = delete;
    UntouchableArray& operator= (const UntouchableArray&) = delete;

    float* floats() const { return start; }

private:
    size_t size;
    float* start = nullptr;
};

int reverseBits (int64_t value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b)
        reversed |= int ((value >> b) & 1) << (bits - 1 - b);
    return reversed;
}

// A record with what the driver reads: the scale words, the block bit-reversal table behind
// the header (the baseline builder's, which the AVX classes' equal), and the twiddle and
// level-table words, which point at distinct places that the recording callees never read.
// Nothing here runs AVX code, so these tests run on any processor.
struct SkeletonRecord
{
    GuardedBuffer memory;
    RealFftSpec* spec;
    int h;

    SkeletonRecord (int halfOrder, int32_t scaleForward, int32_t scaleInverse)
        : memory (size_t (4) * ((size_t (1) << (halfOrder - 12)) + 1025) + 4096), h (halfOrder)
    {
        spec = reinterpret_cast<RealFftSpec*> (memory.bytes());
        spec->id = realFftSpecId;
        spec->order = h + 1;
        spec->scaleForward = scaleForward;
        spec->scaleInverse = scaleInverse;
        spec->scale = 0.25f;
        spec->bitReversalTableOffset = realFftSpecHeaderBytes;
        auto* end = buildBlockBitReversalTable (h, 6, reinterpret_cast<int32_t*> (memory.bytes() + realFftSpecHeaderBytes));
        const auto tablesEnd = spec->offsetOf (end);
        spec->twiddlesOffset = tablesEnd;
        spec->levelTablesOffset[0] = tablesEnd + 64;
        spec->levelTablesOffset[1] = tablesEnd + 128;
    }

    int tiles() const { return 1 << (h - 12); }
    const int32_t* inTileTable() const { return spec->bitReversalTable() + tiles(); }
};

struct DriverRun
{
    const RealFftClassDescription& description;
    SkeletonRecord record;
    UntouchableArray src, dst, work;
    bool inPlace, inverse;

    DriverRun (const RealFftClassDescription& descriptionToUse, int h, bool inPlaceToUse, bool inverseToUse, bool scaled)
        : description (descriptionToUse),
          record (h, scaled && ! inverseToUse, scaled && inverseToUse),
          src (inPlaceToUse ? 0 : size_t (8) << h),
          dst (size_t (8) << h),
          work (size_t (262144)),
          inPlace (inPlaceToUse),
          inverse (inverseToUse)
    {
        calls.clear();
        recordedScale = 0.0f;
        workStart = work.floats();
        const auto recording = recordingCopyOf (description);
        const float* source = inPlace ? dst.floats() : src.floats();
        cfftLargeFor (recording, inverse, *record.spec, source, dst.floats(), h, work.floats());
    }

    ~DriverRun() { calls.clear(); }

    const float* tileA() const { return work.floats(); }
    const float* tileB() const { return work.floats() + 2 * 4096; }
    const float* data() const { return dst.floats(); }
    const RealFftSpec& spec() const { return *record.spec; }
};

// Walks the recorded calls in order.
class Replay
{
public:
    testing::AssertionResult next (const Call& expected)
    {
        if (position >= calls.size())
            return testing::AssertionFailure() << "the driver stopped after " << calls.size() << " calls; expected "
                                               << testing::PrintToString (expected);
        const Call& got = calls[position++];
        if (got == expected)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "call " << position - 1 << " was " << testing::PrintToString (got)
                                           << ", expected " << testing::PrintToString (expected);
    }

    // Calls of the bit reversal: everything before the first tile FFT or level.
    std::vector<Call> bitReversalCalls()
    {
        std::vector<Call> reversal;
        while (position < calls.size() && calls[position].step != Step::tileFft)
            reversal.push_back (calls[position++]);
        return reversal;
    }

    bool atEnd() const { return position == calls.size(); }

private:
    size_t position = 0;
};

// Plays the bit reversal's gathers, reversals and scatters on tile names instead of data:
// which tile of the source each tile of dst receives, and how often each was written.
struct TileMoves
{
    std::map<int64_t, int64_t> sourceOfDestination; // element offsets of the 64 x 64 tiles
    std::map<int64_t, int> writes;
    int gathers = 0;
    int selfPartners = 0; // tiles put back where they came from, through the first work tile
    std::vector<std::string> faults;
};

TileMoves playBitReversal (const std::vector<Call>& reversal, const DriverRun& run)
{
    const int64_t h = run.record.h, stride = (int64_t (1) << h) / 64;
    const auto inDestination = [&run, h] (const float* p) { return p >= run.data() && p < run.data() + (int64_t (2) << h); };
    std::map<const float*, std::pair<int64_t, bool>> buffers; // work tile -> (source tile, reversed)
    std::map<int64_t, int64_t> current;                      // what a written tile of dst holds now
    TileMoves moves;
    const auto fault = [&moves] (const std::string& what) { moves.faults.push_back (what); };
    for (const auto& call : reversal)
    {
        if (call.step == Step::copy)
            continue;
        if (call.step == Step::gather)
        {
            ++moves.gathers;
            if (call.n0 != stride || call.n1 != 64 || call.n2 != 64)
                fault ("a gather of other than 64 x 64 values at the row stride");
            if (call.tile != run.tileA() && call.tile != run.tileB())
                fault ("a gather to other than the two tiles of the work buffer");
            // A tile of dst holds its own source tile (in place, or after the copy) until written.
            const bool fromDestination = inDestination (call.data);
            const int64_t at = (call.data - (fromDestination ? run.data() : run.src.floats())) / 2;
            buffers[call.tile] = { fromDestination && current.count (at) != 0 ? current[at] : at, false };
        }
        else if (call.step == Step::reverse)
        {
            if (call.n0 != 4096 || call.table != run.record.inTileTable() || buffers.count (call.tile) == 0)
                fault ("a reversal of other than a gathered 4096-value tile by the in-tile table");
            buffers[call.tile].second = true;
        }
        else if (call.step == Step::scatter)
        {
            const int64_t at = (call.data - run.data()) / 2;
            if (call.n0 != stride || call.n1 != 64 || call.n2 != 64 || call.n3 != 0)
                fault ("a scatter of other than 64 x 64 values, unchanged, at the row stride");
            if (buffers.count (call.tile) == 0 || ! buffers[call.tile].second)
                fault ("a scatter of a tile that was not reversed");
            moves.sourceOfDestination[at] = buffers[call.tile].first;
            if (buffers[call.tile].first == at && inDestination (call.data))
                moves.selfPartners += call.tile == run.tileA() ? 1 : 0;
            ++moves.writes[at];
            current[at] = buffers[call.tile].first;
        }
        else
            fault ("an unexpected step in the bit reversal");
    }
    return moves;
}

// Every tile t of dst received the reversed tile 64 rev(t) of the source, once.
void expectFullBitReversal (const TileMoves& moves, int h)
{
    for (const auto& fault : moves.faults)
        ADD_FAILURE() << fault;
    const int tileBits = h - 12;
    ASSERT_EQ (moves.sourceOfDestination.size(), size_t (1) << tileBits) << "every tile exchanged";
    for (int64_t t = 0; t < (int64_t (1) << tileBits); ++t)
    {
        ASSERT_EQ (moves.sourceOfDestination.at (64 * t), 64 * reverseBits (t, tileBits)) << "tile " << t;
        ASSERT_EQ (moves.writes.at (64 * t), 1) << "tile " << t;
    }
}

// The tile FFT of each of `blocks` blocks from `first` on, each scaled right after it when asked.
void expectTileFfts (Replay& replay, const DriverRun& run, const float* first, int blocks, int blockLength, bool scaled)
{
    for (int i = 0; i < blocks; ++i)
    {
        const float* block = first + int64_t (2) * i * blockLength;
        ASSERT_TRUE (replay.next (Call::tileFft (block, blockLength, run.spec().twiddles())));
        if (scaled)
        {
            ASSERT_TRUE (replay.next (Call::scale (block, 2 * blockLength)));
        }
    }
}

// The combine of a level: per column group of 64 columns a gather of all rows, the passes of
// u = 64, 256, .. with groups = rows/4, rows/16, .. 1 on the twiddles that follow one another,
// and the scatter back.
void expectCombine (Replay& replay, const DriverRun& run, const float* data, int rows, int blockLength, int mode,
                    const float* twiddles)
{
    for (int column = 0; column < blockLength; column += 64)
    {
        ASSERT_TRUE (replay.next (Call::gather (data + 2 * column, run.tileA(), blockLength, rows, 64)));
        for (int u = 64, groups = rows / 4; groups >= 1; u *= 4, groups /= 4)
        {
            ASSERT_TRUE (replay.next (Call::pass (run.tileA(), u, groups, twiddles)));
            twiddles += groups > 1 ? 6 * u : 2 * u;
        }
        ASSERT_TRUE (replay.next (Call::scatter (data + 2 * column, run.tileA(), blockLength, rows, 64, mode)));
    }
}

class AvxTiledDriver : public testing::TestWithParam<ProcessorClass>
{
protected:
    const RealFftClassDescription& description() const { return realFftClassDescription (GetParam()); }
};
} // namespace

// Order 20 in place: 128 tiles, 56 pairs exchanged through both work tiles and 16 that are their
// own partners reversed in place; 16 blocks of 32768 values, each scaled after its tile FFT;
// 512 column groups of 16 rows, passes u = 64 (4 groups) and u = 256 (the last).
TEST_P (AvxTiledDriver, OrderTwentyInPlace)
{
    const DriverRun run (description(), 19, true, false, true);
    Replay replay;
    const auto moves = playBitReversal (replay.bitReversalCalls(), run);
    expectFullBitReversal (moves, 19);
    EXPECT_EQ (moves.gathers, 128);
    EXPECT_EQ (moves.selfPartners, 16) << "the 7-bit palindromes, each reversed in place";

    expectTileFfts (replay, run, run.data(), 16, 32768, true);
    EXPECT_EQ (recordedScale, 0.25f);
    expectCombine (replay, run, run.data(), 16, 32768, 1, run.spec().levelTable (0));
    EXPECT_TRUE (replay.atEnd());
}

// Order 20 out of place: each tile of dst is gathered straight from its partner in src; no copy.
TEST_P (AvxTiledDriver, OrderTwentyOutOfPlaceGathersFromTheSource)
{
    const DriverRun run (description(), 19, false, true, false);
    Replay replay;
    const auto reversal = replay.bitReversalCalls();
    expectFullBitReversal (playBitReversal (reversal, run), 19);
    for (const auto& call : reversal)
    {
        ASSERT_NE (call.step, Step::copy);
        if (call.step == Step::gather)
        {
            ASSERT_TRUE (call.data >= run.src.floats() && call.data < run.src.floats() + (2 << 19)) << "gathers read src";
        }
    }
    expectTileFfts (replay, run, run.data(), 16, 32768, false);
    expectCombine (replay, run, run.data(), 16, 32768, 1, run.spec().levelTable (0));
    EXPECT_TRUE (replay.atEnd());
}

// Order 24 out of place: one copy of the 64 MB, the pair pass on dst, then A = 8: 256 blocks of
// 32768 and four passes on tiles of 256 rows. Unscaled: no scaling calls.
TEST_P (AvxTiledDriver, OrderTwentyFourOutOfPlaceCopiesFirst)
{
    const DriverRun run (description(), 23, false, false, false);
    Replay replay;
    const auto reversal = replay.bitReversalCalls();
    ASSERT_FALSE (reversal.empty());
    EXPECT_EQ (reversal.front(), (Call { Step::copy, run.data(), run.src.floats(), int64_t (64) << 20, 0, 0, 0, nullptr }));
    EXPECT_EQ (std::count_if (reversal.begin(), reversal.end(), [] (const Call& c) { return c.step == Step::copy; }), 1);
    for (const auto& call : reversal)
        if (call.step == Step::gather)
        {
            ASSERT_TRUE (call.data >= run.data() && call.data < run.data() + (int64_t (2) << 23)) << "gathers read dst";
        }
    expectFullBitReversal (playBitReversal (reversal, run), 23);

    expectTileFfts (replay, run, run.data(), 256, 32768, false);
    expectCombine (replay, run, run.data(), 256, 32768, 1, run.spec().levelTable (0));
    EXPECT_TRUE (replay.atEnd());
}

// Order 28, inverse, scaled: 256 blocks of 2^19, each a level of its own (16 tile FFTs of 2^15
// scaled, then its combine in split octets on the depth-1 table, which restarts for every
// block), then the depth-0 combine of 256 rows back into interleaved values.
TEST_P (AvxTiledDriver, OrderTwentyEightRecursesOnce)
{
    const DriverRun run (description(), 27, true, true, true);
    Replay replay;
    expectFullBitReversal (playBitReversal (replay.bitReversalCalls(), run), 27);
    for (int block = 0; block < 256; ++block)
    {
        const float* level = run.data() + (int64_t (2) << 19) * block;
        expectTileFfts (replay, run, level, 16, 32768, true);
        expectCombine (replay, run, level, 16, 32768, 0, run.spec().levelTable (1));
        if (HasFatalFailure())
            return;
    }
    expectCombine (replay, run, run.data(), 256, 1 << 19, 1, run.spec().levelTable (0));
    EXPECT_TRUE (replay.atEnd());
}

INSTANTIATE_TEST_SUITE_P (Classes, AvxTiledDriver, testing::Values (ProcessorClassAVX, ProcessorClassAVX2),
                          [] (const auto& info) { return std::string (realFftClassDescription (info.param).name); });

// The permutations of both classes are the baseline's routines and the tile copies the AVX
// ones; the AVX2 tiled path runs the AVX2 members of every other family.
TEST (AvxClassesTiledPath, SharedRoutinesServeBothClasses)
{
    for (const auto processorClass : { ProcessorClassAVX, ProcessorClassAVX2 })
    {
        const auto& kernels = realFftClassDescription (processorClass).kernels;
        EXPECT_EQ (kernels.bitReverseBlock, bitReverseBlock_SSE2);
        EXPECT_EQ (kernels.bitReverseInPlace, bitReverseInPlace_SSE2);
        EXPECT_EQ (kernels.bitReverseCopy, bitReverseCopy_SSE2);
        EXPECT_EQ (kernels.gatherTile, gatherTile_AVX);
        EXPECT_EQ (kernels.scatterTile, scatterTile_AVX);
    }
    const auto& avx2 = realFftClassDescription (ProcessorClassAVX2);
    EXPECT_EQ (avx2.builders.largeFftPlan, buildLargeFftPlan_AVX2);
    EXPECT_EQ (avx2.kernels.forward.large, cfftLargeForward_AVX2);
    EXPECT_EQ (avx2.kernels.inverse.large, cfftLargeInverse_AVX2);
    EXPECT_EQ (avx2.kernels.forward.radix4Block, cfftLargeTileFftForward_AVX2);
    EXPECT_EQ (avx2.kernels.inverse.radix4Block, cfftLargeTileFftInverse_AVX2);
    EXPECT_EQ (avx2.kernels.forward.tilePass, cfftLargeTilePassForward_AVX2);
    EXPECT_EQ (avx2.kernels.inverse.tilePass, cfftLargeTilePassInverse_AVX2);
    EXPECT_EQ (avx2.kernels.multiplyByConstantInPlace, multiplyByConstantInPlace_AVX2);
    EXPECT_EQ (avx2.kernels.copyByteBlock, copyByteBlock_AVX2);
}
