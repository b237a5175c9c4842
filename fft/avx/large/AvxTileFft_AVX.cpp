// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column (the
// 4-point stages also behind the AVX2 column).

#include "fft/avx/large/AvxTileFft.h"

#include "fft/avx/large/AvxTileFftStages.h"

namespace Quellmark::Fft
{

// dft4Stage takes no fused parameter, since the stage has no products, so only the direction
// selects its form.
void cfftDft4StageForward_AVX (const float* source, float* target, int length)
{
    AvxTileFft::dft4Stage<false> (source, target, length);
}

void cfftDft4StageInverse_AVX (const float* source, float* target, int length)
{
    AvxTileFft::dft4Stage<true> (source, target, length);
}

// Unfused sqrt(1/2) products, as AVX lacks FMA.
void cfftDft8StageForward_AVX (const float* source, float* target, int length)
{
    AvxTileFft::dft8Stage<false, false> (source, target, length);
}

void cfftDft8StageInverse_AVX (const float* source, float* target, int length)
{
    AvxTileFft::dft8Stage<false, true> (source, target, length);
}

// The stage functions go in as pointers that leafSequence calls, and they must match the
// template's direction. A block on a 32-byte boundary runs its stages in place. Otherwise they run
// in work, and finalPass writes the result back into block.
void cfftLargeTileFftForward_AVX (float* block, int n, const float* twiddles, float* work, int interleaveOutput)
{
    AvxTileFft::tileFft<false, false> (block, n, twiddles, work, interleaveOutput, cfftDft4StageForward_AVX,
                                       cfftDft8StageForward_AVX);
}

// Inverse stages paired with the inverse passes; mixing directions would corrupt the result.
void cfftLargeTileFftInverse_AVX (float* block, int n, const float* twiddles, float* work, int interleaveOutput)
{
    AvxTileFft::tileFft<false, true> (block, n, twiddles, work, interleaveOutput, cfftDft4StageInverse_AVX,
                                      cfftDft8StageInverse_AVX);
}

} // namespace Quellmark::Fft
