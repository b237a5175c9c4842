// Built for the SSE4.1 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/sse/large/SseLargeFft.h"

#include "fft/RealFftClassDescription.h"
#include "fft/large/LargeFft.h"

namespace Quellmark::Fft
{

void cfftLargeForward_SSE41 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassSSE41, false, spec, src, dst, h, work);
}

void cfftLargeInverse_SSE41 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassSSE41, true, spec, src, dst, h, work);
}

} // namespace Quellmark::Fft
