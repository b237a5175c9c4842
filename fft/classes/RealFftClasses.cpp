#include "fft/RealFftClassDescription.h"

namespace Quellmark::Fft
{
namespace
{
    // By processor class; the baseline runs SSE2's.
    const RealFftClassDescription* const descriptions[numProcessorClasses] = {
        &realFftClassSSE2,  &realFftClassSSE2, &realFftClassSSSE3, &realFftClassAtom,
        &realFftClassSSE41, &realFftClassAVX,  &realFftClassAVX2,
    };
} // namespace

const RealFftClassDescription& realFftClassDescription (ProcessorClass processorClass)
{
    return *descriptions[processorClass];
}

} // namespace Quellmark::Fft
