#include "RealFftClassDescription.h"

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

// While the classes land band by band, the SSE2 members size, set up and transform what a
// class does not carry yet; the choice depends on the order alone, so the members that
// built a record are the ones that read it.
const RealFftClassDescription& realFftClassRunning (const RealFftClassDescription& own, int32_t order)
{
    return order <= own.highestCarriedOrder ? own : realFftClassSSE2;
}

} // namespace Quellmark::Fft
