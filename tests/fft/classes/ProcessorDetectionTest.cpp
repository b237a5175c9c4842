/*
 * Tests how the processor class and the largest cache size are chosen from cpuid answers. FakeCpu
 * hands the detection code a scripted CpuidSource and records which leaves were read and how often
 * xgetbv ran, so the guards around leaf 7 and xgetbv can be checked without real hardware. The
 * pure steps (classFromFeatureMask, chooseProcessorClass, lookupCacheDescriptor) are checked on
 * tables of masks and registers. Selection and pinning change the class of the whole process, so
 * those tests run in child processes through EXPECT_EXIT and then check that the parent still has
 * the baseline.
 */
#include "fft/RealFft.h"
#include "fft/classes/ProcessorDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

using namespace Quellmark::Fft;

namespace
{
// A scriptable processor: cpuid answers by (leaf, sub-leaf), and a log of what was asked.
struct FakeCpu
{
    bool cpuidAvailable = true;
    std::map<std::pair<uint32_t, uint32_t>, CpuidRegisters> leaves;
    uint64_t xcr0 = 0;
    std::vector<uint32_t> leavesRead;
    int xgetbvCalls = 0;

    // The lambdas in source() capture nothing and reach the fake only through this pointer. Each
    // call to source() redirects every source made earlier to the newest fake, so a fake's
    // source() must be taken right before it is used.
    static FakeCpu* current;

    CpuidSource source()
    {
        current = this;
        return { [] { return current->cpuidAvailable; },
                 [] (uint32_t leaf, uint32_t subLeaf) {
                     // Only the leaf is logged, not the sub-leaf; readLeaf tells whether a leaf
                     // was queried at all.
                     current->leavesRead.push_back (leaf);
                     const auto found = current->leaves.find ({ leaf, subLeaf });
                     // An unscripted (leaf, sub-leaf) answers all-zero registers. For example,
                     // sub-leaf 4 of leaf 4 in the cache test gets zeros.
                     return found == current->leaves.end() ? CpuidRegisters {} : found->second;
                 },
                 [] (uint32_t) {
                     ++current->xgetbvCalls;
                     return current->xcr0;
                 } };
    }

    void setVendor (uint32_t maxLeaf, bool intel)
    {
        leaves[{ 0, 0 }] = { maxLeaf, intel ? 0x756E6547u : 0x68747541u, intel ? 0x6C65746Eu : 0x444D4163u,
                             intel ? 0x49656E69u : 0x69746E65u };
    }

    // Linear search; the log holds one entry per cpuid call, so it stays short.
    bool readLeaf (uint32_t leaf) const
    {
        return std::find (leavesRead.begin(), leavesRead.end(), leaf) != leavesRead.end();
    }
};
FakeCpu* FakeCpu::current = nullptr;

constexpr uint32_t bitAt (int n) { return 1u << n; }
} // namespace

TEST (ProcessorClassChoice, DecisionList)
{
    const uint64_t sse2 = CpuFeatureSSE2;
    struct Row
    {
        const char* name;
        uint64_t mask;
        ProcessorClass expected;
        FftStatus status;
    };
    const Row rows[] = {
        { "nothing", 0, ProcessorClassBaseline, FftStatusCpuNotSupported },
        { "SSE2", sse2, ProcessorClassSSE2, FftStatusOk },
        { "SSSE3", sse2 | CpuFeatureSSSE3, ProcessorClassSSSE3, FftStatusOk },
        { "SSSE3+MOVBE", sse2 | CpuFeatureSSSE3 | CpuFeatureMOVBE, ProcessorClassAtom, FftStatusOk },
        { "MOVBE without SSSE3", sse2 | CpuFeatureMOVBE, ProcessorClassSSE2, FftStatusOk },
        { "SSE4.1", sse2 | CpuFeatureSSSE3 | CpuFeatureSSE41, ProcessorClassSSE41, FftStatusOk },
        { "AVX usable", sse2 | CpuFeatureSSE41 | CpuFeatureAVX | CpuFeatureOsAvx, ProcessorClassAVX, FftStatusOk },
        { "AVX2", sse2 | CpuFeatureAVX | CpuFeatureOsAvx | CpuFeatureAVX2, ProcessorClassAVX2, FftStatusOk },
        { "AVX without OS support", sse2 | CpuFeatureSSE41 | CpuFeatureAVX | CpuFeatureAVX2, ProcessorClassSSE41, FftStatusOk },
    };
    for (const auto& row : rows)
    {
        // 99 is no valid status, so a row passes only if classFromFeatureMask writes the status it
        // returns.
        FftStatus status = 99;
        EXPECT_EQ (classFromFeatureMask (row.mask, status), row.expected) << row.name;
        EXPECT_EQ (status, row.status) << row.name;
    }
}

TEST (ProcessorClassChoice, AnotherVendorKeepsTheClassButWarns)
{
    // -1 is no class, so the checks below prove that chosen is written on every path.
    ProcessorClass chosen = -1;
    // With the third argument false, the status is FftStatusUnknownCpuVendor whatever the mask,
    // while the class still follows the mask. With it true and an empty mask, the result is
    // FftStatusCpuNotSupported, as in the decision list.
    EXPECT_EQ (chooseProcessorClass (true, CpuFeatureSSE2 | CpuFeatureSSSE3, false, chosen), FftStatusUnknownCpuVendor);
    EXPECT_EQ (chosen, ProcessorClassSSSE3);
    EXPECT_EQ (chooseProcessorClass (false, 0, false, chosen), FftStatusUnknownCpuVendor);
    EXPECT_EQ (chosen, ProcessorClassBaseline);
    EXPECT_EQ (chooseProcessorClass (false, 0, true, chosen), FftStatusCpuNotSupported);
}

TEST (CpuFeatureMask, ReadsLeafOneAndGuardsLeafSevenAndXgetbv)
{
    FakeCpu cpu;
    cpu.setVendor (1, true); // leaf 7 is beyond the maximum
    cpu.leaves[{ 1, 0 }] = { 0, 0, bitAt (9) | bitAt (12) | bitAt (28), bitAt (26) };
    uint64_t mask = 0;
    ASSERT_TRUE (computeCpuFeatureMask (cpu.source(), mask));
    // No OsAvx here, because the leaf-1 answer lacks the bit that makes xgetbv callable, so xcr0
    // is never read.
    EXPECT_EQ (mask, CpuFeatureSSE2 | CpuFeatureSSSE3 | CpuFeatureAVX);
    EXPECT_FALSE (cpu.readLeaf (7));
    EXPECT_EQ (cpu.xgetbvCalls, 0) << "xgetbv faults without OSXSAVE";

    FakeCpu avx2;
    avx2.setVendor (7, true);
    avx2.leaves[{ 1, 0 }] = { 0, 0, bitAt (12) | bitAt (27) | bitAt (28), bitAt (26) };
    avx2.leaves[{ 7, 0 }] = { 0, bitAt (3) | bitAt (5) | bitAt (8), 0, 0 };
    // With xcr0 0x7 the mask gains CpuFeatureOsAvx; with 0x3 below, bit 2 is clear and OsAvx drops
    // out.
    avx2.xcr0 = 0x7;
    ASSERT_TRUE (computeCpuFeatureMask (avx2.source(), mask));
    EXPECT_EQ (mask, CpuFeatureSSE2 | CpuFeatureAVX | CpuFeatureOsAvx | CpuFeatureAVX2);
    ProcessorClass chosen = -1;
    EXPECT_EQ (selectProcessorClassFrom (avx2.source(), chosen), FftStatusOk);
    EXPECT_EQ (chosen, ProcessorClassAVX2);

    avx2.xcr0 = 0x3; // the OS does not save the upper halves
    ASSERT_TRUE (computeCpuFeatureMask (avx2.source(), mask));
    EXPECT_EQ (mask & CpuFeatureOsAvx, 0u);

    FakeCpu none;
    none.cpuidAvailable = false;
    EXPECT_FALSE (computeCpuFeatureMask (none.source(), mask));
    // Without cpuid the mask cannot be computed; selection still yields the baseline class,
    // reported as an unknown vendor.
    EXPECT_EQ (selectProcessorClassFrom (none.source(), chosen), FftStatusUnknownCpuVendor);
    EXPECT_EQ (chosen, ProcessorClassBaseline);
}

TEST (CacheSize, LeafTwoDescriptorsPickTheLargestRow)
{
    // AL = 1; descriptors 0x7D (2 MB) and 0x43 (512 KB); EDX is invalid (bit 31) and ignored.
    CpuidRegisters leaf2 { 0x00437D01, 0, 0, 0x80000049 };
    EXPECT_EQ (lookupCacheDescriptor (leaf2), 2 * 1024 * 1024);
    leaf2.eax = 0x00437D02; // AL must be 1
    EXPECT_EQ (lookupCacheDescriptor (leaf2), -1);
    // All descriptor bytes are zero, so no row matches and the lookup gives -1.
    EXPECT_EQ (lookupCacheDescriptor ({ 0x00000001, 0, 0, 0 }), -1);

    FakeCpu cpu;
    cpu.setVendor (2, true);
    cpu.leaves[{ 2, 0 }] = { 0x00437D01, 0, 0, 0 };
    int32_t bytes = -1;
    EXPECT_EQ (computeLargestCacheSize (cpu.source(), bytes), FftStatusOk);
    EXPECT_EQ (bytes, 2 * 1024 * 1024);
}

TEST (CacheSize, LeafFourWalksAllCachesButInstructionCaches)
{
    // ebx = (ways-1) << 22 | (partitions-1) << 12 | (line-1); ecx = sets-1
    const auto cache = [] (uint32_t type, uint32_t ways, uint32_t sets) {
        // The size is ways × partitions × line × sets. For L1 data this is 8 × 1 × 64 × 64 = 32768
        // bytes; for L3 it is 16 × 64 × 8192 = 8 MB.
        return CpuidRegisters { type, ((ways - 1) << 22) | 63u, sets - 1, 0 };
    };
    FakeCpu cpu;
    cpu.setVendor (0xD, true);
    cpu.leaves[{ 4, 0 }] = cache (1, 8, 64);    // L1 data 32 KB
    cpu.leaves[{ 4, 1 }] = cache (2, 8, 64);    // L1 instruction 32 KB
    cpu.leaves[{ 4, 2 }] = cache (3, 4, 1024);  // L2 256 KB
    cpu.leaves[{ 4, 3 }] = cache (3, 16, 8192); // L3 8 MB
    int32_t bytes = -1;
    EXPECT_EQ (computeLargestCacheSize (cpu.source(), bytes), FftStatusOk);
    // The instruction cache (type 2) is skipped, and the largest of the remaining entries wins.
    EXPECT_EQ (bytes, 8 * 1024 * 1024);

    FakeCpu onlyInstructions;
    onlyInstructions.setVendor (4, true);
    onlyInstructions.leaves[{ 4, 0 }] = cache (2, 8, 64);
    EXPECT_EQ (computeLargestCacheSize (onlyInstructions.source(), bytes), FftStatusCacheSizeUnknown);
    // bytes was left at 8 MB by the previous call, so 0 here proves that a failing call resets it.
    EXPECT_EQ (bytes, 0);

    FakeCpu otherVendor;
    otherVendor.setVendor (0xD, false);
    // The other vendor's leaves are never scripted; the non-Intel vendor alone yields
    // FftStatusCpuNotSupported.
    EXPECT_EQ (computeLargestCacheSize (otherVendor.source(), bytes), FftStatusCpuNotSupported);
    EXPECT_EQ (bytes, 0);
}

TEST (CacheSize, CachedAnswerIsStable)
{
    EXPECT_EQ (getLargestCacheSize (nullptr), FftStatusNullPointer);
    int32_t first = -1, second = -1;
    // The status depends on the machine; only agreement between repeated calls is required.
    const FftStatus status = getLargestCacheSize (&first);
    EXPECT_EQ (getLargestCacheSize (&second), status);
    EXPECT_EQ (first, second);
    if (status != FftStatusOk)
    {
        EXPECT_EQ (first, 0);
    }
}

// The selection sets the class of the whole process for good, while the tests of the entry
// points expect the baseline that runs before any selection: it runs in a child process.
TEST (ProcessorClassSelection, RunningProcessorGetsAClassThatRuns)
{
    const auto selectInChild = [] {
        // A death test runs this in a forked child, so the class it fixes never reaches the parent
        // process.
        const FftStatus status = selectProcessorClass();
        std::fprintf (stderr, "status %d, class %d\n", status, currentProcessorClass());
        const bool known = status == FftStatusOk || status == FftStatusUnknownCpuVendor;
        // Every x86-64 processor has SSE2.
        std::exit (known && currentProcessorClass() >= ProcessorClassSSE2 ? 0 : 1);
    };
    EXPECT_EXIT (selectInChild(), testing::ExitedWithCode (0), "status (0|20), class [1-6]");
    // This proves the selection above happened only in the child.
    EXPECT_EQ (currentProcessorClass(), ProcessorClassBaseline) << "this process keeps the baseline";

    uint64_t mask = 0;
    EXPECT_EQ (getCpuFeatures (nullptr, nullptr), FftStatusNullPointer);
    // A null second argument is accepted; only the mask pointer is required.
    EXPECT_EQ (getCpuFeatures (&mask, nullptr), FftStatusOk);
    EXPECT_NE (mask & CpuFeatureSSE2, 0u);

    // The request marker asks for a leaf of the caller's choice.
    uint32_t registers[4] = { 0, 0, 0, 0 };
    mask = 0x616F666E69746567ull;
    ASSERT_EQ (getCpuFeatures (&mask, registers), FftStatusOk);
    EXPECT_EQ (registers[0], getMaxCpuidLeaf()) << "leaf 0 answers the highest leaf in EAX";
}

TEST (ProcessorClassSelection, APinnedClassOutlastsLaterSelections)
{
    // Process-wide, so in a child process.
    const auto pinInChild = [] {
        const bool pinned = pinProcessorClass (ProcessorClassSSE2);
        // A later selection must leave the pinned class in place.
        selectProcessorClass();
        std::fprintf (stderr, "pinned %d, class %d\n", pinned ? 1 : 0, currentProcessorClass());
        std::exit (pinned && currentProcessorClass() == ProcessorClassSSE2 ? 0 : 1);
    };
    EXPECT_EXIT (pinInChild(), testing::ExitedWithCode (0), "pinned 1, class 1");

    const auto refuseInChild = [] {
        // The child exits 0 only if both out-of-range classes, -1 and numProcessorClasses, are
        // refused.
        std::exit (pinProcessorClass (-1) || pinProcessorClass (numProcessorClasses) ? 1 : 0);
    };
    EXPECT_EXIT (refuseInChild(), testing::ExitedWithCode (0), "");
    EXPECT_EQ (currentProcessorClass(), ProcessorClassBaseline) << "this process keeps the baseline";
}
