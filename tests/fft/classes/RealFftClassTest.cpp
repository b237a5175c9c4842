// The class descriptions and the columns of the dispatch table: bands that the set-up and
// the transforms read alike, every band carried by the class itself, and the instruction
// sets a class needs.

#include "fft/AlignedMemory.h"
#include "fft/RealFftClassDescription.h"
#include "fft/RealFftMembers.h"
#include "fft/RealFftSteps.h"
#include "fft/kernels/SmallKernels.h"
#include "ClassColumn.h"
#include "FftTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace Quellmark::Fft;
using FftTest::GuardedBuffer;

namespace
{
const ProcessorClass everyClass[] = { ProcessorClassSSE2, ProcessorClassSSSE3, ProcessorClassAtom,
                                      ProcessorClassSSE41, ProcessorClassAVX, ProcessorClassAVX2 };
} // namespace

// The set-up picks a band by R, the transforms by the first tiled order and the one
// order of bit reversal and block kernel; a description that lets them disagree would
// hand a record to kernels whose tables it does not hold.
TEST (RealFftClassDescription, SetUpAndTransformsSeeTheSameBands)
{
    for (const auto processorClass : everyClass)
    {
        const auto& description = realFftClassDescription (processorClass);
        const std::string name = description.name;
        EXPECT_EQ (description.firstTiledOrder, description.lastRadix4HalfOrder + 2) << name;
        EXPECT_TRUE (description.bitReversalBlockOrder == 0
                     || description.bitReversalBlockOrder == description.lastRadix4HalfOrder + 1) << name;
        for (int h = description.firstTiledOrder - 1; h <= highestPlanHalfOrder; ++h)
            EXPECT_GT (description.largePlanSplitOrders[size_t (h)].rowOrder, 0) << name << " has no plan level " << h;
        EXPECT_EQ (description.kernels.forward.smallKernels, &smallKernelRow (processorClass, false)) << name;
        EXPECT_EQ (description.kernels.inverse.smallKernels, &smallKernelRow (processorClass, true)) << name;
    }
    EXPECT_EQ (&realFftClassDescription (ProcessorClassBaseline), &realFftClassSSE2);
}

// Every class carries every order itself: whatever band an order falls in, the class's
// description names the builders and kernels of that band, for both directions.
TEST (RealFftClassDescription, EveryClassNamesTheCalleesOfEveryBand)
{
    for (const auto processorClass : everyClass)
    {
        const auto& description = realFftClassDescription (processorClass);
        const std::string name = description.name;
        const auto& build = description.builders;
        const auto& kernels = description.kernels;
        EXPECT_TRUE (build.sineTable && build.splitTwiddlesForward && build.splitTwiddlesInverse) << name;
        EXPECT_TRUE (build.bitReversalTable && build.radix4Twiddles && build.largeFftPlan) << name;
        EXPECT_LE (description.firstTiledOrder, maxOrder) << name;
        for (const auto* direction : { &kernels.forward, &kernels.inverse })
            EXPECT_TRUE (direction->radix4 && direction->radix4Block && direction->large && direction->tilePass) << name;
        EXPECT_TRUE (kernels.bitReverseBlock && kernels.gatherTile && kernels.scatterTile && kernels.copyByteBlock) << name;
    }
}

class RealFftClassColumn : public testing::TestWithParam<ProcessorClass>
{
protected:
    void SetUp() override { FFT_SKIP_UNLESS_PROCESSOR_RUNS (GetParam()); }
};

// A column sizes and sets up its first tiled order itself: the class's own sizes, and a
// record whose work size holds the class's combine tile and fits the queried work memory.
TEST_P (RealFftClassColumn, FirstTiledOrderIsSetUpByTheClassItself)
{
    const FftTest::ClassColumn column { GetParam() };
    const auto& description = column.description();
    const int order = description.firstTiledOrder;
    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    ASSERT_EQ (column.members().getSize (order, FftScaleNone, 0, &specBytes, &initBytes, &workBytes), FftStatusOk);
    const auto sizes = realFftClassSizes (description, order);
    EXPECT_EQ (specBytes, sizes.specBytes);
    EXPECT_EQ (workBytes, sizes.workBytes);

    GuardedBuffer memory { size_t (specBytes) }, initMemory { size_t (initBytes) };
    RealFftSpec* spec = nullptr;
    ASSERT_EQ (column.members().init (&spec, order, FftScaleNone, 0, memory.bytes(), initMemory.bytes()), FftStatusOk);
    const int64_t tile = int64_t (8) << description.largePlanSplitOrders[size_t (order - 1)].tileOrder;
    EXPECT_GE (spec->workBufferBytes, tile);
    EXPECT_LE (spec->workBufferBytes + 64, workBytes);
    EXPECT_TRUE (memory.guardsIntact());
}

const ProcessorClass classesBesideSse2[] = { ProcessorClassSSSE3, ProcessorClassAtom, ProcessorClassSSE41,
                                            ProcessorClassAVX, ProcessorClassAVX2 };

INSTANTIATE_TEST_SUITE_P (Classes, RealFftClassColumn, testing::ValuesIn (classesBesideSse2), [] (const auto& info) {
    std::string name = realFftClassDescription (info.param).name;
    name.erase (std::remove (name.begin(), name.end(), '.'), name.end());
    return name;
});

TEST (RealFftDispatchTable, BaselineColumnRunsTheSse2Members)
{
    const auto& baseline = realFftDispatchTable[ProcessorClassBaseline];
    const auto& sse2 = realFftDispatchTable[ProcessorClassSSE2];
    EXPECT_EQ (baseline.getSize, sse2.getSize);
    EXPECT_EQ (baseline.init, sse2.init);
    EXPECT_EQ (baseline.forward, sse2.forward);
    EXPECT_EQ (baseline.inverse, sse2.inverse);
}

// The SSSE3 and Atom columns allocate through the SSSE3 allocator, the others through SSE2's.
TEST (RealFftDispatchTable, AllocatorOfEveryColumn)
{
    for (ProcessorClass processorClass = ProcessorClassBaseline; processorClass < numProcessorClasses; ++processorClass)
    {
        const auto& column = realFftDispatchTable[processorClass];
        const bool ssse3 = processorClass == ProcessorClassSSSE3 || processorClass == ProcessorClassAtom;
        EXPECT_EQ (column.allocBytes, ssse3 ? allocAlignedBytes_SSSE3 : allocAlignedBytes_SSE2) << processorClass;
        EXPECT_EQ (column.allocFloats, ssse3 ? allocAlignedFloats_SSSE3 : allocAlignedFloats_SSE2) << processorClass;
        EXPECT_EQ (column.freeAligned, ssse3 ? freeAligned_SSSE3 : freeAligned_SSE2) << processorClass;
    }
}

// The SSSE3 allocator is SSE2's twin: null for no bytes and when the memory runs out, 64-byte
// aligned blocks of the asked size otherwise.
TEST (RealFftDispatchTable, Ssse3AllocatorBehavesAsSse2s)
{
    FFT_SKIP_UNLESS_PROCESSOR_RUNS (ProcessorClassSSSE3);
    EXPECT_EQ (allocAlignedBytes_SSSE3 (0), nullptr);
    EXPECT_EQ (allocAlignedBytes_SSSE3 (-5), nullptr);
    EXPECT_EQ (allocAlignedFloats_SSSE3 (0), nullptr);
    EXPECT_EQ (allocAlignedFloats_SSSE3 (INT32_MIN), nullptr);
    freeAligned_SSSE3 (nullptr);
    for (const int32_t n : { 1, 3, 1000 })
    {
        uint8_t* bytes = allocAlignedBytes_SSSE3 (n);
        float* floats = allocAlignedFloats_SSSE3 (n);
        ASSERT_NE (bytes, nullptr);
        ASSERT_NE (floats, nullptr);
        EXPECT_EQ (reinterpret_cast<uintptr_t> (bytes) % 64, 0u);
        EXPECT_EQ (reinterpret_cast<uintptr_t> (floats) % 64, 0u);
        std::memset (bytes, 0xFF, size_t (n));
        std::fill (floats, floats + n, 1.0f);
        freeAligned_SSSE3 (bytes);
        freeAligned_SSSE3 (floats);
    }
    const auto previous = setMemoryHooks ({ [] (size_t) -> void* { return nullptr; }, [] (void*) {} });
    EXPECT_EQ (allocAlignedBytes_SSSE3 (16), nullptr);
    EXPECT_EQ (allocAlignedFloats_SSSE3 (16), nullptr);
    setMemoryHooks (previous);
}

// A test of a class skips on a processor without the class's instruction sets and says
// which are missing.
TEST (RealFftClassColumnHelper, SkipsNameTheMissingFeatures)
{
    const uint64_t sse2Only = CpuFeatureSSE2;
    const uint64_t everything = 0xefff;
    const struct
    {
        ProcessorClass processorClass;
        uint64_t mask;
        const char* missing;
    } rows[] = {
        { ProcessorClassSSE2, 0, "" },
        { ProcessorClassSSSE3, sse2Only, "SSSE3" },
        { ProcessorClassAtom, sse2Only, "SSSE3, MOVBE" },
        { ProcessorClassAtom, sse2Only | CpuFeatureSSSE3, "MOVBE" },
        { ProcessorClassSSE41, sse2Only | CpuFeatureSSSE3, "SSE4.1" },
        { ProcessorClassAVX, sse2Only | CpuFeatureSSE41, "AVX, AVX state saving by the operating system" },
        { ProcessorClassAVX, everything & ~CpuFeatureOsAvx, "AVX state saving by the operating system" },
        { ProcessorClassAVX2, sse2Only, "AVX, AVX state saving by the operating system, AVX2 with FMA, BMI1 and BMI2" },
        { ProcessorClassAVX2, everything & ~CpuFeatureAVX2, "AVX2 with FMA, BMI1 and BMI2" },
        { ProcessorClassAVX2, everything, "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (FftTest::missingFeatures (row.processorClass, row.mask), row.missing)
            << realFftClassDescription (row.processorClass).name << " on mask 0x" << std::hex << row.mask;
}
