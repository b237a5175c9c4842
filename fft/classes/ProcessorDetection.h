#pragma once

// Processor detection: the feature mask read with cpuid and xgetbv, the choice of
// processor class from it, and the size of the largest data cache.
//
// The mask and cache answers are computed once per process and cached. The
// decision functions take a `CpuidSource`, so tests can play a processor.

#include "fft/FftTypes.h"

namespace Quellmark::Fft
{

// Bits of the feature mask (upper 32 bits always 0).
constexpr uint64_t CpuFeatureMMX = 1u << 0;
constexpr uint64_t CpuFeatureSSE = 1u << 1;
constexpr uint64_t CpuFeatureSSE2 = 1u << 2;
constexpr uint64_t CpuFeatureSSE3 = 1u << 3;
constexpr uint64_t CpuFeatureSSSE3 = 1u << 4;
constexpr uint64_t CpuFeatureMOVBE = 1u << 5;
constexpr uint64_t CpuFeatureSSE41 = 1u << 6;
constexpr uint64_t CpuFeatureSSE42 = 1u << 7;
constexpr uint64_t CpuFeatureAVX = 1u << 8;
constexpr uint64_t CpuFeatureOsAvx = 1u << 9; // the operating system saves the AVX state
constexpr uint64_t CpuFeatureAES = 1u << 10;
constexpr uint64_t CpuFeaturePCLMULQDQ = 1u << 11;
constexpr uint64_t CpuFeatureFamilyBExtension = 1u << 12;
constexpr uint64_t CpuFeatureRDRAND = 1u << 13;
constexpr uint64_t CpuFeatureF16C = 1u << 14;
constexpr uint64_t CpuFeatureAVX2 = 1u << 15; // with FMA, BMI1 and BMI2

// Registers EAX, EBX, ECX, EDX, in that order.
struct CpuidRegisters
{
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// Where cpuid and xgetbv answers come from: the processor, or a test's model of one.
struct CpuidSource
{
    bool (*available)();
    CpuidRegisters (*cpuid) (uint32_t leaf, uint32_t subLeaf);
    uint64_t (*xgetbv) (uint32_t index);
};

const CpuidSource& hardwareCpuidSource();

// Uncached decisions from a source.
bool computeCpuFeatureMask (const CpuidSource& source, uint64_t& mask);
bool isOsAvxEnabled (const CpuidSource& source);
bool isExpectedCpuVendor (const CpuidSource& source);
// Largest data or unified cache: status 0, FftStatusCpuNotSupported or FftStatusCacheSizeUnknown.
FftStatus computeLargestCacheSize (const CpuidSource& source, int32_t& bytes);

// Leaf-2 descriptor lookup over `cacheDescriptorTable`: the size in bytes of the
// largest cache named by the registers, or -1.
int32_t lookupCacheDescriptor (const CpuidRegisters& leaf2);

// The class that a feature mask selects; `status` receives 0, or
// FftStatusCpuNotSupported when not even SSE2 is there.
ProcessorClass classFromFeatureMask (uint64_t mask, FftStatus& status);

// Cached queries on the running processor.
bool isCpuidAvailable();
uint32_t getMaxCpuidLeaf();
void readCpuid (uint32_t registers[4], uint32_t leaf, uint32_t subLeaf);
int queryCpuFeatureMask (uint64_t* mask);
FftStatus getCpuFeatures (uint64_t* mask, uint32_t* registers);
FftStatus getLargestCacheSize (int32_t* bytes);

// The class choice from a feature query's outcome and the vendor test: the query's
// status, or FftStatusUnknownCpuVendor when the vendor differs (the class stays).
FftStatus chooseProcessorClass (bool maskValid, uint64_t mask, bool expectedVendor, ProcessorClass& chosen);
// Chooses the class from a source's features and vendor (uncached, for tests).
FftStatus selectProcessorClassFrom (const CpuidSource& source, ProcessorClass& chosen);

} // namespace Quellmark::Fft
