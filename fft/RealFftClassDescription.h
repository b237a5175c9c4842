#pragma once

// What tells one processor class's code path from another's.
//
// Every class runs one set of steps (RealFftSteps.h): the size query, the set-up and the
// forward and inverse transforms. Each step reads from the class's description:
//   - the bands of the half-length complex transform (h = order - 1): direct kernels up to
//     order D, radix-4 tables up to half-order R, at most one order run by whole-array bit
//     reversal and the block kernel, and the tiled path from its first tiled order on;
//   - the first order S of the two-level split tables;
//   - the tiled plan: the class's split table (row and tile order per half-order), the
//     first half-order whose bit reversal goes by tiles, the tile bits of that table
//     (which fix its size and the work room it needs), and the out-of-place copy step;
//   - its callees: table builders, kernels, split steps, scaling, zero fill and its rows of
//     the small-kernel table; for the tiled path also its tile pass, tile copies, in-tile
//     bit reversal and block copy, which the shared tiled driver (LargeFft.h) and plan
//     builder (LargePlanTables.h) call with the class's plan.
//
// A class is added by adding its files and filling in its description; the shared steps
// stay as they are. Every class carries every order itself, so a record is always read by
// the members that built it: write the class's builders and kernels in its files, put them
// into its description (and its kernels into its rows of the small-kernel table). The
// transform tests run the orders through the class's column.
//
// A class's own files are named *_<class>.cpp (SSSE3, Atom, SSE41, AVX, AVX2) and are built
// for its instruction set (fft/CMakeLists.txt), so their code may only run behind that
// class's column of the dispatch table. The shared steps and everything else are built for
// the baseline. Inline helpers that files of several instruction sets include live in the
// per-set namespace of InstructionSetNamespace.h, or in templates instantiated per class,
// never in a namespace the sets share: the linker keeps one copy of an inline function for
// all callers. Two checks in the test run guard this (FftInstructionSets.* in ctest): no
// weak symbol is defined by objects of two instruction sets, and no function of the linked
// test program outside the AVX and AVX2 members holds a VEX-encoded instruction.

#include "fft/RealFftSpec.h"

#include <array>
#include <cstddef>

namespace Quellmark::Fft
{

struct SmallKernelRow;

// One level of the tiled plan: 2^rowOrder sub-transforms combined on tiles of 2^tileOrder
// elements. Zero where the class has no level.
struct LargePlanSplit
{
    int rowOrder = 0;  // A
    int tileOrder = 0; // B
};

constexpr int highestPlanHalfOrder = 30;
using LargePlanSplitTable = std::array<LargePlanSplit, highestPlanHalfOrder + 1>; // by half-order

// Half-orders first..last share one split.
struct LargePlanSplitRows
{
    int firstHalfOrder, lastHalfOrder;
    LargePlanSplit split;
};

template <size_t count>
constexpr LargePlanSplitTable makeLargePlanSplitTable (const LargePlanSplitRows (&rows)[count])
{
    LargePlanSplitTable table {};
    for (const auto& row : rows)
        for (int h = row.firstHalfOrder; h <= row.lastHalfOrder; ++h)
            table[size_t (h)] = row.split;
    return table;
}

// From this half-order on, a transform out of place copies its input to dst first, in
// steps of this many bytes, and puts it in bit-reversed order there.
struct OutOfPlaceCopy
{
    int firstHalfOrder;
    int32_t stepBytes;
    // Whether the tiled orders below the tiled bit reversal copy first too, rather than
    // reverse with the class's bitReverseCopy.
    bool beforeWholeArrayReversal = false;
};

// Table builders: each writes one table at out and returns the first 64-byte boundary
// after the room it takes.
struct RealFftTableBuilders
{
    float* (*sineTable) (int order, float* out) = nullptr;
    float* (*splitTwiddlesForward) (int order, const float* sine, int sineOrder, float* out) = nullptr;
    float* (*splitTwiddlesInverse) (int order, const float* sine, int sineOrder, float* out) = nullptr;
    int32_t* (*bitReversalTable) (int h, int32_t* out) = nullptr;
    float* (*radix4Twiddles) (int h, const float* sine, int sineOrder, float* out) = nullptr;
    // The word-9 table at out, then the plan's tables; fills the record's work size,
    // twiddles and level tables and returns where the split tables start.
    float* (*largeFftPlan) (RealFftSpec& spec, int h, const float* sine, int sineOrder, int32_t* out,
                            const float* sineEnd) = nullptr;
};

// One direction's kernels of the half-length complex transform of n = 2^h points.
struct RealFftDirectionKernels
{
    const SmallKernelRow* smallKernels = nullptr;
    void (*radix4) (const float* src, float* dst, int n, const float* twiddles, const int32_t* bitReversalTable,
                    float* work) = nullptr;
    // In place on bit-reversed data (also the tiled path's blocks); interleaveOutput 1
    // leaves interleaved (re, im) pairs.
    void (*radix4Block) (float* data, int n, const float* twiddles, float* work, int interleaveOutput) = nullptr;
    // The tiled path; applies the record's scale itself.
    void (*large) (const RealFftSpec& spec, const float* src, float* dst, int h, float* work) = nullptr;
    // One combining pass of the tiled path on a tile in the work area.
    void (*tilePass) (float* tile, int span, int groups, const float* twiddles) = nullptr;
};

struct RealFftKernels
{
    RealFftDirectionKernels forward, inverse;
    void (*realSplitForward) (float* data, int halfLength, int sign, const float* twiddles) = nullptr;
    void (*realSplitInverse) (const float* src, float* dst, int halfLength, int sign, const float* twiddles) = nullptr;
    void (*bitReverseInPlace) (float* data, int n, const int32_t* table) = nullptr;
    void (*bitReverseCopy) (const float* src, float* dst, int n, const int32_t* table) = nullptr;
    FftStatus (*multiplyByConstantInPlace) (float scale, float* data, int32_t n) = nullptr;
    FftStatus (*zeroFill) (void* p, int32_t bytes) = nullptr;
    // The tiled path's tile copies, in-tile bit reversal and block copy.
    void (*bitReverseBlock) (float* tile, int n, const int32_t* inTileTable) = nullptr;
    void (*gatherTile) (const float* src, float* tile, int stride, int rows, int cols) = nullptr;
    void (*scatterTile) (float* dst, const float* tile, int stride, int rows, int cols, int mode) = nullptr;
    FftStatus (*copyByteBlock) (const void* src, void* dst, int32_t bytes) = nullptr;
};

struct RealFftClassDescription
{
    const char* name;
    uint64_t requiredCpuFeatures; // feature-mask bits its instructions need

    // Bands, by real order.
    int lastDirectOrder;         // D: direct complex kernels (orders 0..4 always run a real one)
    int lastRadix4HalfOrder;     // R: radix-4 tables, and leaves of the tiled plan, up to this h
    int bitReversalBlockOrder;   // the one order run by bit reversal and the block kernel; 0: none
    int firstTiledOrder;         // R + 2
    int firstTwoLevelSplitOrder; // S

    // The tiled plan.
    LargePlanSplitTable largePlanSplitOrders;
    int firstBlockBitReversalHalfOrder; // below it the plan keeps a whole-length bit-reversal table
    int blockBitReversalTileBits;       // tiles of 2^t x 2^t elements
    OutOfPlaceCopy outOfPlaceCopy;

    RealFftTableBuilders builders;
    RealFftKernels kernels;
};

extern const RealFftClassDescription realFftClassSSE2;
extern const RealFftClassDescription realFftClassSSSE3;
extern const RealFftClassDescription realFftClassAtom;
extern const RealFftClassDescription realFftClassSSE41;
extern const RealFftClassDescription realFftClassAVX;
extern const RealFftClassDescription realFftClassAVX2;

// The description of a class; the baseline class runs SSE2's.
const RealFftClassDescription& realFftClassDescription (ProcessorClass processorClass);

} // namespace Quellmark::Fft
