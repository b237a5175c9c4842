/*
 * Detects processor features, the processor class and the largest cache size through a
 * CpuidSource, which bundles three callables: whether cpuid exists, a cpuid query and an xgetbv
 * read. hardwareSource binds them to the real instructions, and any other source can be passed in
 * its place. computeCpuFeatureMask builds a feature mask from cpuid and xgetbv,
 * classFromFeatureMask and chooseProcessorClass turn it and the vendor into a class and status,
 * and computeLargestCacheSize reads leaf 4 or leaf 2. queryCpuFeatureMask and getLargestCacheSize
 * keep their results in process-wide atomics, so later calls skip cpuid.
 */
#include "fft/classes/ProcessorDetection.h"

#include <atomic>
#include <cpuid.h>

namespace Quellmark::Fft
{
namespace
{
    // __get_cpuid_max returns 0 when the processor has no cpuid instruction, so a nonzero highest
    // basic leaf means it is there.
    bool hardwareCpuidAvailable() { return __get_cpuid_max (0, nullptr) != 0; }

    CpuidRegisters hardwareCpuid (uint32_t leaf, uint32_t subLeaf)
    {
        CpuidRegisters r;
        __cpuid_count (leaf, subLeaf, r.eax, r.ebx, r.ecx, r.edx);
        return r;
    }

    uint64_t hardwareXgetbv (uint32_t index)
    {
        uint32_t low = 0, high = 0;
        __asm__ volatile ("xgetbv" : "=a"(low), "=d"(high) : "c"(index));
        return (uint64_t (high) << 32) | low;
    }

    constexpr bool bit (uint32_t value, int n) { return ((value >> n) & 1u) != 0; }

    // "GenuineIntel" as the leaf-0 vendor registers.
    constexpr uint32_t vendorEbx = 0x756E6547, vendorEdx = 0x49656E69, vendorEcx = 0x6C65746E;

    struct CacheDescriptor
    {
        uint32_t descriptor;
        int32_t bytes;
    };

    constexpr int32_t KB = 1024, MB = 1024 * 1024;

    // Ordered from the largest size down, so the first match is the largest cache.
    constexpr CacheDescriptor cacheDescriptorTable[] = {
        { 0xEC, 24 * MB }, { 0xEB, 18 * MB }, { 0x4D, 16 * MB }, { 0xEA, 12 * MB }, { 0x4C, 12 * MB },
        { 0xE4, 8 * MB },  { 0xDE, 8 * MB },  { 0x4B, 8 * MB },  { 0x47, 8 * MB },  { 0x4E, 6 * MB },
        { 0x4A, 6 * MB },  { 0xE3, 4 * MB },  { 0xDD, 4 * MB },  { 0xD8, 4 * MB },  { 0x49, 4 * MB },
        { 0x29, 4 * MB },  { 0x46, 4 * MB },  { 0x48, 3 * MB },  { 0xE2, 2 * MB },  { 0xDC, 2 * MB },
        { 0xD7, 2 * MB },  { 0xD2, 2 * MB },  { 0x25, 2 * MB },  { 0x7D, 2 * MB },  { 0x85, 2 * MB },
        { 0x45, 2 * MB },  { 0xD6, 1 * MB },  { 0xD1, 1 * MB },  { 0x23, 1 * MB },  { 0x87, 1 * MB },
        { 0x7C, 1 * MB },  { 0x78, 1 * MB },  { 0x84, 1 * MB },  { 0x44, 1 * MB },  { 0xD0, 512 * KB },
        { 0x22, 512 * KB }, { 0x7B, 512 * KB }, { 0x80, 512 * KB }, { 0x86, 512 * KB }, { 0x3E, 512 * KB },
        { 0x7F, 512 * KB }, { 0x83, 512 * KB }, { 0x43, 512 * KB }, { 0x3D, 384 * KB }, { 0x21, 256 * KB },
        { 0x7A, 256 * KB }, { 0x82, 256 * KB }, { 0x3C, 256 * KB }, { 0x3F, 256 * KB }, { 0x42, 256 * KB },
        { 0x3A, 192 * KB }, { 0x79, 128 * KB }, { 0x39, 128 * KB }, { 0x3B, 128 * KB }, { 0x41, 128 * KB },
        { 0, 0 },
    };

    // Feature bits read directly from cpuid leaf 1.
    struct Leaf1Feature
    {
        bool inEdx;
        int bitIndex;
        uint64_t feature;
    };
    constexpr Leaf1Feature leaf1Features[] = {
        { true, 23, CpuFeatureMMX },     { true, 25, CpuFeatureSSE },    { true, 26, CpuFeatureSSE2 },
        { false, 0, CpuFeatureSSE3 },    { false, 9, CpuFeatureSSSE3 },  { false, 22, CpuFeatureMOVBE },
        { false, 19, CpuFeatureSSE41 },  { false, 20, CpuFeatureSSE42 }, { false, 28, CpuFeatureAVX },
        { false, 25, CpuFeatureAES },    { false, 1, CpuFeaturePCLMULQDQ }, { false, 30, CpuFeatureRDRAND },
        { false, 29, CpuFeatureF16C },
    };

    const CpuidSource hardwareSource { hardwareCpuidAvailable, hardwareCpuid, hardwareXgetbv };

    // Walks the leaf-4 subleaves until a null cache type, skips instruction caches, and keeps the
    // largest data or unified cache.
    int32_t largestCacheFromLeaf4 (const CpuidSource& source)
    {
        int64_t largest = 0;
        for (uint32_t subLeaf = 0; subLeaf < 32; ++subLeaf)
        {
            const auto r = source.cpuid (4, subLeaf);
            const uint32_t type = r.eax & 0x1F;
            if (type == 0)
                break;
            if (type == 2) // instruction cache
                continue;
            // Line size x sets x partitions x ways, each field stored as its value minus one:
            // 64-byte lines, 8192 sets, 1 partition and 16 ways give 8 MB.
            const int64_t size = int64_t ((r.ebx & 0xFFF) + 1) * (int64_t (r.ecx) + 1)
                                 * int64_t (((r.ebx >> 12) & 0x3FF) + 1) * int64_t ((r.ebx >> 22) + 1);
            if (size >= largest)
                largest = size;
        }
        return largest > INT32_MAX ? INT32_MAX : int32_t (largest);
    }

    struct FeatureCache
    {
        std::atomic<bool> computed { false };
        std::atomic<uint64_t> mask { 0 };
    };
    FeatureCache featureCache;

    struct CacheSizeCache
    {
        std::atomic<FftStatus> status { 1 }; // 1: not computed yet
        std::atomic<int32_t> bytes { 0 };
    };
    CacheSizeCache cacheSizeCache;
} // namespace

const CpuidSource& hardwareCpuidSource() { return hardwareSource; }

bool isOsAvxEnabled (const CpuidSource& source)
{
    const auto leaf1 = source.cpuid (1, 0);
    // Leaf 1 ecx bit 27 (OSXSAVE) and bit 28 (AVX) must both be set; XCR0 bits 1 and 2 then show
    // that the OS saves the XMM and YMM state.
    if (! (bit (leaf1.ecx, 27) && bit (leaf1.ecx, 28)))
        return false;
    // xgetbv faults unless the OS has enabled it (OSXSAVE), hence the test above first.
    return (source.xgetbv (0) & 6u) == 6u;
}

bool isExpectedCpuVendor (const CpuidSource& source)
{
    const auto leaf0 = source.cpuid (0, 0);
    return leaf0.ebx == vendorEbx && leaf0.edx == vendorEdx && leaf0.ecx == vendorEcx;
}

bool computeCpuFeatureMask (const CpuidSource& source, uint64_t& mask)
{
    if (! source.available())
        return false;

    const uint32_t maxLeaf = source.cpuid (0, 0).eax;
    const auto leaf1 = source.cpuid (1, 0);
    const uint32_t c = leaf1.ecx, d = leaf1.edx;
    uint64_t m = 0;
    for (const auto& flag : leaf1Features)
        if (bit (flag.inEdx ? d : c, flag.bitIndex))
            m |= flag.feature;
    if (bit (c, 27) && bit (c, 28) && isOsAvxEnabled (source))
        m |= CpuFeatureOsAvx;

    // A family field of 0xB in leaf 1 eax leads to leaf 0x20000001, whose edx bit 1 sets
    // CpuFeatureFamilyBExtension.
    if (((leaf1.eax >> 8) & 0xF) == 0xB && bit (source.cpuid (0x20000001, 0).edx, 1))
        m |= CpuFeatureFamilyBExtension;

    // AVX2 is reported only with FMA (leaf 1 ecx bit 12) and leaf 7 ebx bits 5, 3 and 8 (AVX2,
    // BMI1, BMI2) all set.
    if (maxLeaf >= 7 && bit (c, 12))
    {
        const uint32_t b = source.cpuid (7, 0).ebx;
        if (bit (b, 5) && bit (b, 3) && bit (b, 8))
            m |= CpuFeatureAVX2;
    }

    mask = m;
    return true;
}

ProcessorClass classFromFeatureMask (uint64_t mask, FftStatus& status)
{
    const auto has = [mask] (uint64_t bits) { return (mask & bits) == bits; };
    status = FftStatusOk;
    // The AVX classes need both the CPU's AVX bit and the OS support bit; without either, the mask
    // falls through to the SSE classes. SSE4.1 is tested before the Atom pair of SSSE3 and MOVBE,
    // and that pair before SSSE3 alone, so the first class whose bits are all present wins.
    if (has (CpuFeatureAVX | CpuFeatureOsAvx))
        return has (CpuFeatureAVX2) ? ProcessorClassAVX2 : ProcessorClassAVX;
    if (has (CpuFeatureSSE41))
        return ProcessorClassSSE41;
    if (has (CpuFeatureSSSE3 | CpuFeatureMOVBE))
        return ProcessorClassAtom;
    if (has (CpuFeatureSSSE3))
        return ProcessorClassSSSE3;
    if (has (CpuFeatureSSE2))
        return ProcessorClassSSE2;
    status = FftStatusCpuNotSupported;
    return ProcessorClassBaseline;
}

FftStatus chooseProcessorClass (bool maskValid, uint64_t mask, bool expectedVendor, ProcessorClass& chosen)
{
    FftStatus status = FftStatusCpuNotSupported;
    // Without a valid mask, status keeps its starting FftStatusCpuNotSupported and the class is
    // Baseline.
    chosen = maskValid ? classFromFeatureMask (mask, status) : ProcessorClassBaseline;
    // Another vendor keeps the class its features chose but is reported.
    return expectedVendor ? status : FftStatusUnknownCpuVendor;
}

FftStatus selectProcessorClassFrom (const CpuidSource& source, ProcessorClass& chosen)
{
    uint64_t mask = 0;
    const bool maskValid = computeCpuFeatureMask (source, mask);
    // available() is checked first, so no cpuid is issued when the instruction is absent.
    const bool expectedVendor = source.available() && isExpectedCpuVendor (source);
    return chooseProcessorClass (maskValid, mask, expectedVendor, chosen);
}

int32_t lookupCacheDescriptor (const CpuidRegisters& leaf2)
{
    // Gathers descriptors as largeCacheBytesFromDescriptors does, but takes sizes from
    // cacheDescriptorTable, which also lists caches below 512 KB; a miss or a count byte other
    // than 1 gives -1.
    if ((leaf2.eax & 0xFF) != 1)
        return -1;

    uint8_t bytes[15];
    int count = 0;
    const uint32_t registers[4] = { leaf2.eax, leaf2.ebx, leaf2.ecx, leaf2.edx };
    for (int r = 0; r < 4; ++r)
    {
        if (bit (registers[r], 31)) // register holds no descriptors
            continue;
        for (int b = (r == 0 ? 1 : 0); b < 4; ++b)
            bytes[count++] = uint8_t (registers[r] >> (8 * b));
    }

    for (const auto* row = cacheDescriptorTable; row->descriptor != 0; ++row)
        for (int i = 0; i < count; ++i)
            if (bytes[i] == row->descriptor)
                return row->bytes;
    return -1;
}

FftStatus computeLargestCacheSize (const CpuidSource& source, int32_t& bytes)
{
    bytes = 0;
    if (! source.available())
        return FftStatusCpuNotSupported;
    const uint32_t maxLeaf = source.cpuid (0, 0).eax;
    // Leaf 2 must exist and the vendor must be the expected one; leaf 4 is used once the highest
    // leaf reaches 4, and the leaf-2 descriptors otherwise.
    if (maxLeaf < 2 || ! isExpectedCpuVendor (source))
        return FftStatusCpuNotSupported;

    const int32_t size = maxLeaf < 4 ? lookupCacheDescriptor (source.cpuid (2, 0))
                                     : largestCacheFromLeaf4 (source);
    // A size of 0 or -1 from either lookup means no cache was identified.
    if (size <= 0)
        return FftStatusCacheSizeUnknown;
    bytes = size;
    return FftStatusOk;
}

bool isCpuidAvailable() { return hardwareCpuidAvailable(); }

uint32_t getMaxCpuidLeaf() { return hardwareCpuid (0, 0).eax; }

void readCpuid (uint32_t registers[4], uint32_t leaf, uint32_t subLeaf)
{
    const auto r = hardwareCpuid (leaf, subLeaf);
    registers[0] = r.eax;
    registers[1] = r.ebx;
    registers[2] = r.ecx;
    registers[3] = r.edx;
}

int queryCpuFeatureMask (uint64_t* mask)
{
    // The acquire load pairs with the release store below, so a reader that sees computed as true
    // also sees the mask stored before it. Two first callers may both compute before either
    // stores.
    if (featureCache.computed.load (std::memory_order_acquire))
    {
        *mask = featureCache.mask.load (std::memory_order_relaxed);
        return 1;
    }
    uint64_t computed = 0;
    if (! computeCpuFeatureMask (hardwareSource, computed))
        return 0; // a failed query is not cached
    featureCache.mask.store (computed, std::memory_order_relaxed);
    featureCache.computed.store (true, std::memory_order_release);
    *mask = computed;
    return 1;
}

FftStatus getCpuFeatures (uint64_t* mask, uint32_t* registers)
{
    uint64_t features = 0;
    // The feature query comes before the null check, so a failed query reports
    // FftStatusCpuNotSupported even for a null mask.
    if (queryCpuFeatureMask (&features) == 0)
        return FftStatusCpuNotSupported;
    if (mask == nullptr)
        return FftStatusNullPointer;

    // A caller that wants a leaf of its own puts the ASCII request marker "getinfoa"
    // in the mask word and the leaf and sub-leaf in registers[0] and registers[2].
    const uint64_t requestMarker = 0x616F666E69746567ull;
    // The marker is read from *mask before the features overwrite it.
    const bool requested = *mask == requestMarker;
    *mask = features;
    if (registers != nullptr)
    {
        // registers[0] and registers[2] are read as leaf and subleaf before readCpuid overwrites
        // all four; otherwise leaf 1, subleaf 0 is returned.
        if (requested)
            readCpuid (registers, registers[0], registers[2]);
        else
            readCpuid (registers, 1, 0);
    }
    return FftStatusOk;
}

FftStatus getLargestCacheSize (int32_t* bytes)
{
    if (bytes == nullptr)
        return FftStatusNullPointer;
    FftStatus status = cacheSizeCache.status.load (std::memory_order_acquire);
    // Status 1 means nothing is stored yet. The first call computes the size and stores it before
    // the status, with release ordering, so a later acquire load that sees another status also
    // sees its size. A failed lookup is stored as well, with size 0.
    if (status == 1)
    {
        int32_t size = 0;
        status = computeLargestCacheSize (hardwareSource, size);
        cacheSizeCache.bytes.store (size, std::memory_order_relaxed);
        cacheSizeCache.status.store (status, std::memory_order_release);
    }
    *bytes = cacheSizeCache.bytes.load (std::memory_order_relaxed);
    return status;
}

} // namespace Quellmark::Fft
