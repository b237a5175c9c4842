#pragma once

// The direct kernels of the SSSE3, SSE4.1 and Atom classes, one routine each for all three
// (the SSE4.1 and Atom rows of the small-kernel table hold the SSSE3 routines): real
// transforms of 8 and 16 points and the complex transforms of 16 and 32 points on which real
// orders 5 and 6 rest, plain (src, dst) and scaled (src, dst, scale). Their results are the
// baseline kernels' bit for bit. The real kernels are built from the baseline's bodies
// (SmallRealKernelBodies.h); the rows hold the baseline's own kernels of 1 to 4 points. The
// complex kernels run the baseline's operations in the same order on two complex values a
// register (the sign of a zero result, and non-finite inputs, aside: a value whose twiddle is
// 1 or -i is multiplied by it like the others). src == dst is allowed; neither needs any
// alignment.

namespace Quellmark::Fft
{

void realFftDirectForward8_SSSE3 (const float* src, float* dst);
void realFftDirectForwardScaled8_SSSE3 (const float* src, float* dst, float scale);
void realFftDirectInverse8_SSSE3 (const float* src, float* dst);
void realFftDirectInverseScaled8_SSSE3 (const float* src, float* dst, float scale);
void realFftDirectForward16_SSSE3 (const float* src, float* dst);
void realFftDirectForwardScaled16_SSSE3 (const float* src, float* dst, float scale);
void realFftDirectInverse16_SSSE3 (const float* src, float* dst);
void realFftDirectInverseScaled16_SSSE3 (const float* src, float* dst, float scale);
void cfftDirectForward16_SSSE3 (const float* src, float* dst);
void cfftDirectForwardScaled16_SSSE3 (const float* src, float* dst, float scale);
void cfftDirectInverse16_SSSE3 (const float* src, float* dst);
void cfftDirectInverseScaled16_SSSE3 (const float* src, float* dst, float scale);
void cfftDirectForward32_SSSE3 (const float* src, float* dst);
void cfftDirectForwardScaled32_SSSE3 (const float* src, float* dst, float scale);
void cfftDirectInverse32_SSSE3 (const float* src, float* dst);
void cfftDirectInverseScaled32_SSSE3 (const float* src, float* dst, float scale);

} // namespace Quellmark::Fft
