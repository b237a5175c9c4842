#include "RealFft.h"
#include "RealFftMembers.h"
#include "ProcessorDetection.h"

#include <atomic>

namespace Quellmark::Fft
{
namespace
{
    constexpr RealFftMembers sse2Members { realFftGetSize_SSE2, allocAlignedBytes_SSE2, realFftInit_SSE2,
                                           allocAlignedFloats_SSE2, realFftForward_SSE2, freeAligned_SSE2,
                                           realFftInverse_SSE2 };

    // Written once by selectProcessorClass; 0 before, so early calls run the SSE2 members.
    std::atomic<ProcessorClass> processorClass { ProcessorClassBaseline };

    const RealFftMembers& members() { return realFftDispatchTable[processorClass.load (std::memory_order_relaxed)]; }
} // namespace

// The SSSE3, Atom, SSE4.1 and AVX classes carry no members of their own yet, so their
// columns run the SSE2 members; the class itself is still chosen and kept.
const RealFftMembers realFftDispatchTable[numProcessorClasses] = {
    sse2Members, sse2Members, sse2Members, sse2Members, sse2Members, sse2Members, sse2Members,
};

FftStatus selectProcessorClass()
{
    uint64_t mask = 0;
    const bool maskValid = getCpuFeatures (&mask, nullptr) == FftStatusOk;
    const bool expectedVendor = isCpuidAvailable() && isExpectedCpuVendor (hardwareCpuidSource());
    ProcessorClass chosen = ProcessorClassBaseline;
    const FftStatus status = chooseProcessorClass (maskValid, mask, expectedVendor, chosen);
    processorClass.store (chosen, std::memory_order_relaxed);
    return status;
}

ProcessorClass currentProcessorClass() { return processorClass.load (std::memory_order_relaxed); }

FftStatus realFftGetSize (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return members().getSize (order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return members().init (spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return members().forward (src, dst, spec, work);
}

FftStatus realFftInverse (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return members().inverse (src, dst, spec, work);
}

uint8_t* allocAlignedBytes (int32_t n) { return members().allocBytes (n); }
float* allocAlignedFloats (int32_t n) { return members().allocFloats (n); }
void freeAligned (void* p) { members().freeAligned (p); }

} // namespace Quellmark::Fft
