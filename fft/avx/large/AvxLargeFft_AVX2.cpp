// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/large/AvxLargeFft.h"

#include "fft/RealFftClassDescription.h"
#include "fft/avx/large/AvxLargeFftPasses.h"
#include "fft/large/LargeFft.h"

namespace Quellmark::Fft
{

// Same driver call as the AVX entries but with realFftClassAVX2; false here and true in the
// inverse entry are the only difference between the pair.
void cfftLargeForward_AVX2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassAVX2, false, spec, src, dst, h, work);
}

void cfftLargeInverse_AVX2 (const RealFftSpec& spec, const float* src, float* dst, int h, float* work)
{
    cfftLargeFor (realFftClassAVX2, true, spec, src, dst, h, work);
}

// Fused forms: each product with a twiddle's real part goes into its sum through one fused
// multiply-add, so this runs only where FMA exists.
void cfftLargeTilePassForward_AVX2 (float* tile, int u, int groups, const float* twiddles)
{
    AvxLargeFft::tilePass<true, false> (tile, u, groups, twiddles);
}

// Conjugate twiddles and opposite turns, still fused.
void cfftLargeTilePassInverse_AVX2 (float* tile, int u, int groups, const float* twiddles)
{
    AvxLargeFft::tilePass<true, true> (tile, u, groups, twiddles);
}

} // namespace Quellmark::Fft
