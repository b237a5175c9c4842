/*
 * Defines the SSE2 real kernels of 1 to 16 points. Each body is instantiated once with NoScaling
 * and once with Scaling, so a plain kernel and its scaled form run the same operations in the same
 * order. Sizes 1 and 2 have no inverse entry point, because forward1 and forward2 are their own
 * inverses.
 */
#include "fft/kernels/SmallKernels.h"
#include "fft/kernels/SmallRealKernelBodies.h"

// Real transforms of 1 to 16 points, from the bodies of SmallRealKernelBodies.h.

namespace Quellmark::Fft
{
using namespace SmallRealKernels;
using SmallKernelDetail::NoScaling;
using SmallKernelDetail::Scaling;

void realFftDirectForward1_SSE2 (const float* src, float* dst) { forward1 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled1_SSE2 (const float* src, float* dst, float scale) { forward1 (src, dst, Scaling { scale }); }
void realFftDirectForward2_SSE2 (const float* src, float* dst) { forward2 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled2_SSE2 (const float* src, float* dst, float scale) { forward2 (src, dst, Scaling { scale }); }
// The packed output is R0, R(N/2), Re X1, Im X1. For x = 1,0,0,0 it gives 1,1,1,0.
void realFftDirectForward4_SSE2 (const float* src, float* dst) { forward4 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled4_SSE2 (const float* src, float* dst, float scale) { forward4 (src, dst, Scaling { scale }); }
// Returns N times the sequence: the packed input 1,1,1,0 gives p = 2, q = 0, re1x2 = 2 and im1x2 =
// 0, so the output is 4,0,0,0.
void realFftDirectInverse4_SSE2 (const float* src, float* dst) { inverse4 (src, dst, NoScaling {}); }
void realFftDirectInverseScaled4_SSE2 (const float* src, float* dst, float scale) { inverse4 (src, dst, Scaling { scale }); }
void realFftDirectForward8_SSE2 (const float* src, float* dst) { forward8 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled8_SSE2 (const float* src, float* dst, float scale) { forward8 (src, dst, Scaling { scale }); }
void realFftDirectInverse8_SSE2 (const float* src, float* dst) { inverse8 (src, dst, NoScaling {}); }
void realFftDirectInverseScaled8_SSE2 (const float* src, float* dst, float scale) { inverse8 (src, dst, Scaling { scale }); }
void realFftDirectForward16_SSE2 (const float* src, float* dst) { forward16 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled16_SSE2 (const float* src, float* dst, float scale) { forward16 (src, dst, Scaling { scale }); }
void realFftDirectInverse16_SSE2 (const float* src, float* dst) { inverse16 (src, dst, NoScaling {}); }
void realFftDirectInverseScaled16_SSE2 (const float* src, float* dst, float scale) { inverse16 (src, dst, Scaling { scale }); }

} // namespace Quellmark::Fft
