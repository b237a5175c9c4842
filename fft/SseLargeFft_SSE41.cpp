// Built for the SSE4.1 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "SseLargeFft.h"

#include "LargeFft.h"
#include "RealFftClassDescription.h"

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
