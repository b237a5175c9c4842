// Built for the AVX instruction set (fft/CMakeLists.txt): run only behind its column.

#include "fft/avx/AvxSmallComplexKernelBodies.h"
#include "fft/avx/AvxSmallKernels.h"
#include "fft/avx/AvxSmallRealKernelBodies.h"

namespace Quellmark::Fft
{
using namespace AvxSmallRealKernels;
using namespace AvxSmallComplexKernels;
using SmallKernelDetail::NoScaling;
using SmallKernelDetail::Scaling;

// Every real kernel in this file that has a fused flag passes false, so each operation is rounded
// on its own.
void realFftDirectForward2_AVX (const float* src, float* dst) { forward2 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled1_AVX (const float* src, float* dst, float scale) { forward1 (src, dst, Scaling { scale }); }
void realFftDirectForwardScaled2_AVX (const float* src, float* dst, float scale) { forward2 (src, dst, Scaling { scale }); }
void realFftDirectForward4_AVX (const float* src, float* dst) { forward4 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled4_AVX (const float* src, float* dst, float scale) { forward4 (src, dst, Scaling { scale }); }
// Doubles re1 and im1 by addition, then adds them to (r0 + r2) and (r0 - r2). The plain form does
// not divide by n, so 10, -2, -2, 2 gives 4, 8, 12, 16.
void realFftDirectInverse4_AVX (const float* src, float* dst) { inverse4<false> (src, dst, NoScaling {}); }
// This is the only 4-point inverse that takes a scale. The fused body rejects every Scale type
// except NoScaling.
void realFftDirectInverseScaled4_AVX (const float* src, float* dst, float scale) { inverse4<false> (src, dst, Scaling { scale }); }
void realFftDirectForward8_AVX (const float* src, float* dst) { forward8 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled8_AVX (const float* src, float* dst, float scale) { forward8 (src, dst, Scaling { scale }); }
void realFftDirectInverse8_AVX (const float* src, float* dst) { inverse8<false> (src, dst, NoScaling {}); }
// The scale is applied to the eight first-stage values, including the doubled src[4] and src[5],
// before the final sums and the r2 products.
void realFftDirectInverseScaled8_AVX (const float* src, float* dst, float scale) { inverse8<false> (src, dst, Scaling { scale }); }
// Builds the even bins from x[n] + x[n + 8] and the odd bins from x[n] - x[n + 8]. This unfused
// result is the one the AVX2 row can differ from in its last bits.
void realFftDirectForward16_AVX (const float* src, float* dst) { forward16<false> (src, dst, NoScaling {}); }
void realFftDirectForwardScaled16_AVX (const float* src, float* dst, float scale) { forward16<false> (src, dst, Scaling { scale }); }
void realFftDirectInverse16_AVX (const float* src, float* dst) { inverse16<false> (src, dst, NoScaling {}); }
void realFftDirectInverseScaled16_AVX (const float* src, float* dst, float scale) { inverse16<false> (src, dst, Scaling { scale }); }

// In the complex rows, the first flag is false in every AVX row and true in every AVX2 row. The
// second flag is true only in inverse rows. The third is true only in scaled rows, and only those
// pass a scale other than 1.0f.
void cfftDirectForward16_AVX (const float* src, float* dst) { complex16<false, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled16_AVX (const float* src, float* dst, float scale) { complex16<false, false, true> (src, dst, scale); }
void cfftDirectInverse16_AVX (const float* src, float* dst) { complex16<false, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled16_AVX (const float* src, float* dst, float scale) { complex16<false, true, true> (src, dst, scale); }
void cfftDirectForward32_AVX (const float* src, float* dst) { complex32<false, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled32_AVX (const float* src, float* dst, float scale) { complex32<false, false, true> (src, dst, scale); }
void cfftDirectInverse32_AVX (const float* src, float* dst) { complex32<false, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled32_AVX (const float* src, float* dst, float scale) { complex32<false, true, true> (src, dst, scale); }
void cfftDirectForward64_AVX (const float* src, float* dst) { complex64<false, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled64_AVX (const float* src, float* dst, float scale) { complex64<false, false, true> (src, dst, scale); }
void cfftDirectInverse64_AVX (const float* src, float* dst) { complex64<false, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled64_AVX (const float* src, float* dst, float scale) { complex64<false, true, true> (src, dst, scale); }

} // namespace Quellmark::Fft
