// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/large/AvxTileFft.h"

#include "fft/avx/large/AvxTileFftStages.h"

namespace Quellmark::Fft
{

void cfftDft8StageForward_AVX2 (const float* source, float* target, int length)
{
    AvxTileFft::dft8Stage<true, false> (source, target, length);
}

void cfftDft8StageInverse_AVX2 (const float* source, float* target, int length)
{
    AvxTileFft::dft8Stage<true, true> (source, target, length);
}

// The 4-point stages have no products: the AVX ones serve this class unchanged.
void cfftLargeTileFftForward_AVX2 (float* block, int n, const float* twiddles, float* work, int interleaveOutput)
{
    AvxTileFft::tileFft<true, false> (block, n, twiddles, work, interleaveOutput, cfftDft4StageForward_AVX,
                                      cfftDft8StageForward_AVX2);
}

void cfftLargeTileFftInverse_AVX2 (float* block, int n, const float* twiddles, float* work, int interleaveOutput)
{
    AvxTileFft::tileFft<true, true> (block, n, twiddles, work, interleaveOutput, cfftDft4StageInverse_AVX,
                                     cfftDft8StageInverse_AVX2);
}

} // namespace Quellmark::Fft
