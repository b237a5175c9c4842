/*
 * Routes the public real-FFT entry points and aligned allocators to one column of
 * realFftDispatchTable, chosen by the atomic processorClass. selectProcessorClass sets that column
 * from the processor's feature mask and vendor. pinProcessorClass forces a column after checking
 * its required features and locks it against later selection. Every entry point reads the column
 * again through members(), so until either function runs, calls land on the baseline column, which
 * holds the SSE2 members.
 */
#include "fft/RealFft.h"
#include "fft/RealFftMembers.h"
#include "fft/classes/ProcessorDetection.h"
#include "fft/RealFftClassDescription.h"

#include <atomic>

namespace Quellmark::Fft
{
namespace
{
    // The three allocation members a column shares; membersOf copies them into the record next to
    // the class's own transform members.
    struct Allocator
    {
        decltype (RealFftMembers::allocBytes) allocBytes;
        decltype (RealFftMembers::allocFloats) allocFloats;
        decltype (RealFftMembers::freeAligned) freeAligned;
    };

    constexpr Allocator sse2Allocator { allocAlignedBytes_SSE2, allocAlignedFloats_SSE2, freeAligned_SSE2 };
    // The SSSE3 and Atom columns take ssse3Allocator; every other column takes the sse2Allocator
    // default of membersOf.
    constexpr Allocator ssse3Allocator { allocAlignedBytes_SSSE3, allocAlignedFloats_SSSE3, freeAligned_SSSE3 };

    constexpr RealFftMembers membersOf (decltype (RealFftMembers::getSize) getSize, decltype (RealFftMembers::init) init,
                                        decltype (RealFftMembers::forward) forward, decltype (RealFftMembers::inverse) inverse,
                                        const Allocator& allocator = sse2Allocator)
    {
        // The braces follow the field order of RealFftMembers, which interleaves transform and
        // allocation members, so reordering those fields means reordering this list too.
        return { getSize, allocator.allocBytes, init, allocator.allocFloats, forward, allocator.freeAligned, inverse };
    }

    // Written once by selectProcessorClass; 0 before, so early calls run the SSE2 members.
    std::atomic<ProcessorClass> processorClass { ProcessorClassBaseline };
    // Set by pinProcessorClass; selectProcessorClass then leaves the class alone.
    std::atomic<bool> processorClassPinned { false };

    // Each call reads the class afresh with a relaxed load; nothing ties a built record to the
    // column that built it.
    const RealFftMembers& members() { return realFftDispatchTable[processorClass.load (std::memory_order_relaxed)]; }
} // namespace

// The baseline class runs the SSE2 members.
const RealFftMembers realFftDispatchTable[numProcessorClasses] = {
    membersOf (realFftGetSize_SSE2, realFftInit_SSE2, realFftForward_SSE2, realFftInverse_SSE2),
    membersOf (realFftGetSize_SSE2, realFftInit_SSE2, realFftForward_SSE2, realFftInverse_SSE2),
    membersOf (realFftGetSize_SSSE3, realFftInit_SSSE3, realFftForward_SSSE3, realFftInverse_SSSE3, ssse3Allocator),
    membersOf (realFftGetSize_Atom, realFftInit_Atom, realFftForward_Atom, realFftInverse_Atom, ssse3Allocator),
    membersOf (realFftGetSize_SSE41, realFftInit_SSE41, realFftForward_SSE41, realFftInverse_SSE41),
    membersOf (realFftGetSize_AVX, realFftInit_AVX, realFftForward_AVX, realFftInverse_AVX),
    membersOf (realFftGetSize_AVX2, realFftInit_AVX2, realFftForward_AVX2, realFftInverse_AVX2),
};

// Detection runs on every call, but the result is stored only while no class is pinned; the status
// from chooseProcessorClass is returned either way.
FftStatus selectProcessorClass()
{
    uint64_t mask = 0;
    // When the feature query fails, mask stays 0 and maskValid tells chooseProcessorClass not to
    // rely on it.
    const bool maskValid = getCpuFeatures (&mask, nullptr) == FftStatusOk;
    const bool expectedVendor = isCpuidAvailable() && isExpectedCpuVendor (hardwareCpuidSource());
    ProcessorClass chosen = ProcessorClassBaseline;
    const FftStatus status = chooseProcessorClass (maskValid, mask, expectedVendor, chosen);
    if (! processorClassPinned.load (std::memory_order_relaxed))
        processorClass.store (chosen, std::memory_order_relaxed);
    return status;
}

bool pinProcessorClass (ProcessorClass wanted)
{
    // The range check comes first because wanted is used as an index into the description table.
    if (wanted < 0 || wanted >= numProcessorClasses)
        return false;

    uint64_t mask = 0;
    const uint64_t needed = realFftClassDescription (wanted).requiredCpuFeatures;
    // A class whose description needs no features is pinned without querying the processor;
    // otherwise the query must succeed and the mask must hold every needed bit.
    if (needed != 0 && (getCpuFeatures (&mask, nullptr) != FftStatusOk || (mask & needed) != needed))
        return false;

    // Both stores happen only after every check passed, so a refused pin leaves the current class
    // and the pinned state untouched.
    processorClass.store (wanted, std::memory_order_relaxed);
    processorClassPinned.store (true, std::memory_order_relaxed);
    return true;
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

// Memory from allocAlignedBytes or allocAlignedFloats goes back through freeAligned, which also
// reads the column at call time.
uint8_t* allocAlignedBytes (int32_t n) { return members().allocBytes (n); }
float* allocAlignedFloats (int32_t n) { return members().allocFloats (n); }
void freeAligned (void* p) { members().freeAligned (p); }

} // namespace Quellmark::Fft
