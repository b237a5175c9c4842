// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/large/AvxLargeFft.h"

#include "fft/RealFftClassDescription.h"
#include "fft/avx/large/AvxLargeFftPasses.h"
#include "fft/large/LargeFft.h"

namespace Quellmark::Fft
{

// Hands the shared tiled driver cfftLargeFor this class's description, realFftClassAVX, and false;
// the inverse entry below differs only in passing true.
void cfftLargeForward_AVX (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassAVX, false, spec, src, dst, h, work);
}

void cfftLargeInverse_AVX (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassAVX, true, spec, src, dst, h, work);
}

// One radix-4 pass in place over a gathered tile, with unfused products and forward twiddles; with
// groups of 1 it runs a level's last pass in two halves.
void cfftLargeTilePassForward_AVX (float* tile, int u, int groups, const float* twiddles)
{
    AvxLargeFft::tilePass<false, false> (tile, u, groups, twiddles);
}

// Same pass with conjugate twiddles and opposite turns.
void cfftLargeTilePassInverse_AVX (float* tile, int u, int groups, const float* twiddles)
{
    AvxLargeFft::tilePass<false, true> (tile, u, groups, twiddles);
}

} // namespace Quellmark::Fft
