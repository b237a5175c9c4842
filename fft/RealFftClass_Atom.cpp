// Built for this class's instruction set (fft/CMakeLists.txt): nothing here may run
// outside its column of the dispatch table.

#include "RealFftClassDescription.h"
#include "RealFftMembers.h"
#include "RealFftSteps.h"
#include "ProcessorDetection.h"
#include "SmallKernels.h"

namespace Quellmark::Fft
{

// Processors with SSSE3 and MOVBE, built for cores that execute in order: smaller tiles and
// copy steps. Its members are still to come.
constexpr RealFftClassDescription realFftClassAtom {
    "Atom",
    CpuFeatureSSSE3 | CpuFeatureMOVBE,
    -1, // carries no order yet
    6,  // D
    15, // R
    16, // bit reversal and block kernel
    17, // first tiled order
    18, // S
    makeLargePlanSplitTable ({ { 16, 19, { 4, 10 } }, { 20, 21, { 6, 14 } }, { 22, 30, { 8, 14 } } }),
    17, // first block bit-reversal half-order
    5,  // 32 x 32 tiles
    { 19, 0x80000 * 8 }, // copy first from h = 19, 4 MiB a step
    {},                  // no table builders yet
    // Its rows of the small-kernel table; no other kernels yet.
    { { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAtom, false)] },
      { &smallRealFftKernelTable[smallKernelRowIndex (ProcessorClassAtom, true)] } },
};

FftStatus realFftGetSize_Atom (int32_t order, int32_t flag, int32_t hint, int32_t* specBytes, int32_t* initBytes, int32_t* workBytes)
{
    return realFftGetSizeFor (realFftClassAtom, order, flag, hint, specBytes, initBytes, workBytes);
}

FftStatus realFftInit_Atom (RealFftSpec** spec, int32_t order, int32_t flag, int32_t hint, uint8_t* specMemory, uint8_t* initBuffer)
{
    return realFftInitFor (realFftClassAtom, spec, order, flag, hint, specMemory, initBuffer);
}

FftStatus realFftForward_Atom (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftForwardFor (realFftClassAtom, src, dst, spec, work);
}

FftStatus realFftInverse_Atom (const float* src, float* dst, const RealFftSpec* spec, uint8_t* work)
{
    return realFftInverseFor (realFftClassAtom, src, dst, spec, work);
}

} // namespace Quellmark::Fft
