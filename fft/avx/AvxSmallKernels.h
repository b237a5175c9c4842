/*
 * Declares the small real and complex kernels; each takes src and dst as float arrays, the scaled
 * forms also take a float scale, and none returns a value. The AVX set covers every size. The AVX2
 * set has no 1-, 2- or 4-point forward kernels and no scaled 4-point inverse. Each set is defined
 * in a file built for its own instruction set, so an AVX2 function may run only where AVX2 is
 * present.
 */
#pragma once

// The small direct kernels of the AVX and AVX2 classes, reached through their rows of the
// small-kernel table (SmallKernels.h): real transforms of 2 to 16 points and complex
// transforms of 16, 32 and 64 points, plain (src, dst) and scaled (src, dst, scale). The
// real kernels give the baseline kernels' results bit for bit; the AVX2 rows hold the AVX
// routine wherever the two would compute the same.

namespace Quellmark::Fft
{

// Writes x0 + x1 and x0 - x1; the same body is the 2-point inverse, so 1, 2 gives 3, -1, and 3, -1
// gives back 2, 4, twice the input.
void realFftDirectForward2_AVX (const float* src, float* dst);
// Only a scaled 1-point kernel is declared: dst[0] is the scaled src[0].
void realFftDirectForwardScaled1_AVX (const float* src, float* dst, float scale);
void realFftDirectForwardScaled2_AVX (const float* src, float* dst, float scale);
// Writes the packed spectrum DC, Nyquist, re1, im1, so 1, 2, 3, 4 gives 10, -2, -2, 2.
void realFftDirectForward4_AVX (const float* src, float* dst);
void realFftDirectForwardScaled4_AVX (const float* src, float* dst, float scale);
// Reads the packed layout of the 4-point forward kernel and returns n times the signal: 10, -2,
// -2, 2 gives 4, 8, 12, 16.
void realFftDirectInverse4_AVX (const float* src, float* dst);
void realFftDirectInverseScaled4_AVX (const float* src, float* dst, float scale);
// The output is DC, Nyquist, then the real and imaginary parts of bins 1, 2 and 3 at 2..7.
void realFftDirectForward8_AVX (const float* src, float* dst);
void realFftDirectForwardScaled8_AVX (const float* src, float* dst, float scale);
void realFftDirectInverse8_AVX (const float* src, float* dst);
void realFftDirectInverseScaled8_AVX (const float* src, float* dst, float scale);
// The output is DC at 0, Nyquist at 1, and bin k at 2k (real) and 2k + 1 (imaginary) for k = 1..7.
void realFftDirectForward16_AVX (const float* src, float* dst);
void realFftDirectForwardScaled16_AVX (const float* src, float* dst, float scale);
// Reads DC and Nyquist from src[0] and src[1] and bin k from src[2k] and src[2k + 1].
void realFftDirectInverse16_AVX (const float* src, float* dst);
void realFftDirectInverseScaled16_AVX (const float* src, float* dst, float scale);
void cfftDirectForward16_AVX (const float* src, float* dst);
void cfftDirectForwardScaled16_AVX (const float* src, float* dst, float scale);
void cfftDirectInverse16_AVX (const float* src, float* dst);
void cfftDirectInverseScaled16_AVX (const float* src, float* dst, float scale);
void cfftDirectForward32_AVX (const float* src, float* dst);
void cfftDirectForwardScaled32_AVX (const float* src, float* dst, float scale);
void cfftDirectInverse32_AVX (const float* src, float* dst);
void cfftDirectInverseScaled32_AVX (const float* src, float* dst, float scale);
void cfftDirectForward64_AVX (const float* src, float* dst);
void cfftDirectForwardScaled64_AVX (const float* src, float* dst, float scale);
void cfftDirectInverse64_AVX (const float* src, float* dst);
void cfftDirectInverseScaled64_AVX (const float* src, float* dst, float scale);

// There is no scaled AVX2 4-point inverse because the fused 4-point body accepts only NoScaling at
// compile time.
void realFftDirectInverse4_AVX2 (const float* src, float* dst);
// Declared although its body is the same as the AVX member's.
void realFftDirectForward8_AVX2 (const float* src, float* dst);
void realFftDirectForwardScaled8_AVX2 (const float* src, float* dst, float scale);
void realFftDirectInverse8_AVX2 (const float* src, float* dst);
void realFftDirectInverseScaled8_AVX2 (const float* src, float* dst, float scale);
// These four 16-point kernels fuse products into sums, so their results may differ from the AVX
// ones in the last bits.
void realFftDirectForward16_AVX2 (const float* src, float* dst);
void realFftDirectForwardScaled16_AVX2 (const float* src, float* dst, float scale);
void realFftDirectInverse16_AVX2 (const float* src, float* dst);
void realFftDirectInverseScaled16_AVX2 (const float* src, float* dst, float scale);
void cfftDirectForward16_AVX2 (const float* src, float* dst);
void cfftDirectForwardScaled16_AVX2 (const float* src, float* dst, float scale);
void cfftDirectInverse16_AVX2 (const float* src, float* dst);
void cfftDirectInverseScaled16_AVX2 (const float* src, float* dst, float scale);
void cfftDirectForward32_AVX2 (const float* src, float* dst);
void cfftDirectForwardScaled32_AVX2 (const float* src, float* dst, float scale);
void cfftDirectInverse32_AVX2 (const float* src, float* dst);
void cfftDirectInverseScaled32_AVX2 (const float* src, float* dst, float scale);
void cfftDirectForward64_AVX2 (const float* src, float* dst);
void cfftDirectForwardScaled64_AVX2 (const float* src, float* dst, float scale);
void cfftDirectInverse64_AVX2 (const float* src, float* dst);
void cfftDirectInverseScaled64_AVX2 (const float* src, float* dst, float scale);

} // namespace Quellmark::Fft
