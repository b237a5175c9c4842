// Built for the AVX2 instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/AvxSmallComplexKernelBodies.h"
#include "fft/avx/AvxSmallKernels.h"
#include "fft/avx/AvxSmallRealKernelBodies.h"

namespace Quellmark::Fft
{
using namespace AvxSmallRealKernels;
using namespace AvxSmallComplexKernels;
using SmallKernelDetail::NoScaling;
using SmallKernelDetail::Scaling;

// The fused form folds only the exact doublings 2·re1 and 2·im1 into sums, so barring overflow of
// a doubled value its bits equal the AVX member's.
void realFftDirectInverse4_AVX2 (const float* src, float* dst) { inverse4<true> (src, dst, NoScaling {}); }
// The same code as the AVX member.
void realFftDirectForward8_AVX2 (const float* src, float* dst) { forward8 (src, dst, NoScaling {}); }
// forward8 takes no fused flag, so this is the AVX code built for AVX2.
void realFftDirectForwardScaled8_AVX2 (const float* src, float* dst, float scale) { forward8 (src, dst, Scaling { scale }); }
// Fusing 2u and 2z into their sums rounds once instead of twice. Since the doubling itself is
// exact, barring overflow, the bits match the AVX member.
void realFftDirectInverse8_AVX2 (const float* src, float* dst) { inverse8<true> (src, dst, NoScaling {}); }
void realFftDirectInverseScaled8_AVX2 (const float* src, float* dst, float scale) { inverse8<true> (src, dst, Scaling { scale }); }
// forward16<true> fuses the c4, c8 and s8 products into their sums. Rounding then happens at
// different points, so the output can differ from the AVX row in the last bits.
void realFftDirectForward16_AVX2 (const float* src, float* dst) { forward16<true> (src, dst, NoScaling {}); }
// Scaling still happens on the sums and differences of the first stage, before any fused step.
void realFftDirectForwardScaled16_AVX2 (const float* src, float* dst, float scale) { forward16<true> (src, dst, Scaling { scale }); }
// Fuses k3 and m1, m3, m5, m7, so its results may also differ from the AVX member's in the last
// bits.
void realFftDirectInverse16_AVX2 (const float* src, float* dst) { inverse16<true> (src, dst, NoScaling {}); }
void realFftDirectInverseScaled16_AVX2 (const float* src, float* dst, float scale) { inverse16<true> (src, dst, Scaling { scale }); }

// The first flag is true here where the AVX rows pass false; the other two flags and the scale
// argument match the AVX rows exactly.
void cfftDirectForward16_AVX2 (const float* src, float* dst) { complex16<true, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled16_AVX2 (const float* src, float* dst, float scale) { complex16<true, false, true> (src, dst, scale); }
void cfftDirectInverse16_AVX2 (const float* src, float* dst) { complex16<true, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled16_AVX2 (const float* src, float* dst, float scale) { complex16<true, true, true> (src, dst, scale); }
void cfftDirectForward32_AVX2 (const float* src, float* dst) { complex32<true, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled32_AVX2 (const float* src, float* dst, float scale) { complex32<true, false, true> (src, dst, scale); }
void cfftDirectInverse32_AVX2 (const float* src, float* dst) { complex32<true, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled32_AVX2 (const float* src, float* dst, float scale) { complex32<true, true, true> (src, dst, scale); }
void cfftDirectForward64_AVX2 (const float* src, float* dst) { complex64<true, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled64_AVX2 (const float* src, float* dst, float scale) { complex64<true, false, true> (src, dst, scale); }
void cfftDirectInverse64_AVX2 (const float* src, float* dst) { complex64<true, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled64_AVX2 (const float* src, float* dst, float scale) { complex64<true, true, true> (src, dst, scale); }

} // namespace Quellmark::Fft
