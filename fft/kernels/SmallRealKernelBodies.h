#pragma once

// The bodies of the real kernels of 1 to 16 points (SmallKernels.h): scalar code, one float an
// operation, each rounded on its own in the order written. Every body reads all of its source
// before it writes the first output, so src and dst may be the same buffer. A plain kernel
// is its scaled body run with NoScaling, so both forms do the same operations in the same
// order; the scaled form multiplies where the body passes a value through `scaled`, which for
// most sizes lies inside the computation. The baseline and the SSSE3 class build their
// kernels from these bodies, each instruction set its own copy (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"
#include "fft/kernels/SmallKernels.h"

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace SmallRealKernels
{
using namespace SmallKernelConstants;
using namespace SmallKernelDetail;

// A doubling is an addition, never a multiplication by 2.
inline float twice (float v) { return v + v; }

template <typename Scale>
inline void forward1 (const float* src, float* dst, Scale scaled)
{
    dst[0] = scaled (src[0]);
}

// N = 2; the same formula is its own inverse.
template <typename Scale>
inline void forward2 (const float* src, float* dst, Scale scaled)
{
    const float x0 = src[0], x1 = src[1];
    dst[0] = scaled (x0 + x1);
    dst[1] = scaled (x0 - x1);
}

template <typename Scale>
inline void forward4 (const float* src, float* dst, Scale scaled)
{
    const float x0 = src[0], x1 = src[1], x2 = src[2], x3 = src[3];
    const float a = scaled (x0 + x2), b = scaled (x3 + x1);
    const float re1 = scaled (x0 - x2), im1 = scaled (x3 - x1);
    dst[0] = a + b;
    dst[1] = a - b;
    dst[2] = re1;
    dst[3] = im1;
}

template <typename Scale>
inline void inverse4 (const float* src, float* dst, Scale scaled)
{
    const float r0 = src[0], nyquist = src[1], re1 = src[2], im1 = src[3];
    const float p = scaled (r0 + nyquist), q = scaled (r0 - nyquist);
    const float re1x2 = scaled (twice (re1)), im1x2 = scaled (twice (im1));
    dst[0] = p + re1x2;
    dst[1] = q - im1x2;
    dst[2] = p - re1x2;
    dst[3] = q + im1x2;
}

// The 8-point inverse from its first-stage values; the 16-point inverse uses it
// for the part of its output that comes from the even bins.
//   p0, p1: R0 ± R(N/2); q0, q1: twice the real and imaginary part of the middle
//   bin; g0, g1: sum and difference of the real parts of the two other bins,
//   h0, h1: the same of their imaginary parts.
inline void inverse8FromFirstStage (float p0, float p1, float q0, float q1,
                             float g0, float g1, float h0, float h1, float* y)
{
    const float gg = twice (g0), hh = twice (h1);
    const float a = p0 + q0, b = p0 - q0, c = p1 - q1, d = p1 + q1;
    const float v = (g1 - h0) * r2, w = (g1 + h0) * -r2;
    y[0] = a + gg;
    y[1] = c + v;
    y[2] = b - hh;
    y[3] = d + w;
    y[4] = a - gg;
    y[5] = c - v;
    y[6] = b + hh;
    y[7] = d - w;
}

template <typename Scale>
inline void forward8 (const float* x, float* dst, Scale scaled)
{
    const float a0 = scaled (x[0] + x[4]), a1 = scaled (x[0] - x[4]);
    const float b0 = scaled (x[2] + x[6]), b1 = scaled (x[2] - x[6]);
    const float c0 = scaled (x[1] + x[5]), c1 = scaled (x[1] - x[5]);
    const float e0 = scaled (x[3] + x[7]), e1 = scaled (x[3] - x[7]);

    const float t = (c1 - e1) * c4;
    const float u = (c1 + e1) * -c4;
    const float ab = a0 + b0, ce = c0 + e0;

    dst[0] = ab + ce;
    dst[1] = ab - ce;
    dst[2] = a1 + t;
    dst[3] = u - b1;
    dst[4] = a0 - b0;
    dst[5] = 0.0f - (c0 - e0);
    dst[6] = a1 - t;
    dst[7] = b1 + u;
}

template <typename Scale>
inline void inverse8 (const float* src, float* dst, Scale scaled)
{
    const float p0 = scaled (src[0] + src[1]), p1 = scaled (src[0] - src[1]);
    const float q0 = scaled (twice (src[4])), q1 = scaled (twice (src[5]));
    const float g0 = scaled (src[2] + src[6]), g1 = scaled (src[2] - src[6]);
    const float h0 = scaled (src[3] + src[7]), h1 = scaled (src[3] - src[7]);
    inverse8FromFirstStage (p0, p1, q0, q1, g0, g1, h0, h1, dst);
}

// One radix-2 stage; the even bins are an 8-point real transform of the sums,
// the odd bins come from the differences.
template <typename Scale>
inline void forward16 (const float* x, float* dst, Scale scaled)
{
    float s[8], d[8];
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n)
    {
        s[n] = scaled (x[n] + x[n + 8]);
        d[n] = scaled (x[n] - x[n + 8]);
    }

    const float a = s[0] + s[4], b = s[2] + s[6], c = s[1] + s[5], e = s[3] + s[7];
    const float ab = a + b, ce = c + e;
    const float s04 = s[0] - s[4], s26 = s[2] - s[6];
    const float s15 = (s[1] - s[5]) * c4, s37 = (s[3] - s[7]) * c4;
    const float f = s15 - s37;
    const float g = -s37 - s15;

    const float d26 = (d[2] - d[6]) * c4, d26Sum = (d[2] + d[6]) * c4;
    const float p = d[0] + d26, pp = d[0] - d26;
    const float q = -d[4] - d26Sum, qq = -d[4] + d26Sum;
    const float u = c8 * d[1] - s8 * d[5];
    const float v = s8 * d[3] - c8 * d[7];
    const float uu = -(s8 * d[1] + c8 * d[5]);
    const float vv = -(c8 * d[3] + s8 * d[7]);
    const float uvSum = u + v, uuvvSum = uu + vv, uuvvDiff = uu - vv, vuDiff = v - u;

    dst[0] = ab + ce;
    dst[1] = ab - ce;
    dst[2] = p + uvSum; // bin 1
    dst[3] = q + uuvvSum;
    dst[4] = f + s04; // bin 2
    dst[5] = g - s26;
    dst[6] = pp - uuvvDiff; // bin 3
    dst[7] = vuDiff - qq;
    dst[8] = a - b; // bin 4
    dst[9] = e - c;
    dst[10] = pp + uuvvDiff; // bin 5
    dst[11] = vuDiff + qq;
    dst[12] = s04 - f; // bin 6
    dst[13] = g + s26;
    dst[14] = p - uvSum; // bin 7
    dst[15] = uuvvSum - q;
}

// y(n) and y(n + 8) are the even-bin part E(n) plus and minus the odd-bin part;
// T4..T7 below are the odd-bin part negated, hence the swapped signs there.
template <typename Scale>
inline void inverse16 (const float* src, float* dst, Scale scaled)
{
    const auto re = [src] (int k) { return src[2 * k]; };
    const auto im = [src] (int k) { return src[2 * k + 1]; };

    const float p0 = scaled (src[0] + src[1]), p1 = scaled (src[0] - src[1]);
    const float q0 = scaled (twice (re (4))), q1 = scaled (twice (im (4)));
    const float e0 = scaled (re (2) + re (6)), e1 = scaled (re (2) - re (6));
    const float f0 = scaled (im (2) + im (6)), f1 = scaled (im (2) - im (6));
    const float g0 = scaled (re (1) + re (7)), g1 = scaled (re (1) - re (7));
    const float k0 = scaled (re (5) + re (3)), k1 = scaled (re (5) - re (3));
    const float h0 = scaled (im (1) + im (7)), h1 = scaled (im (1) - im (7));
    const float m0 = scaled (im (5) + im (3)), m1 = scaled (im (5) - im (3));

    float even[8];
    inverse8FromFirstStage (p0, p1, q0, q1, e0, e1, f0, f1, even);

    const float gmDiff = g1 - m0, hkSum = h0 + k1, gmSum = g1 + m0, hkDiff = h0 - k1;
    const float gk = g0 - k0, hm = h1 - m1;
    const float odd[8] = {
        twice (g0 + k0),
        twice (c8 * gmDiff - s8 * hkSum),
        twice ((gk - hm) * c4),
        twice (s8 * gmSum - c8 * hkDiff),
        twice (h1 + m1),
        twice (c8 * hkSum + s8 * gmDiff),
        twice ((gk + hm) * c4),
        twice (s8 * hkDiff + c8 * gmSum),
    };

#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n)
    {
        const bool negated = n >= 4;
        dst[n] = negated ? even[n] - odd[n] : even[n] + odd[n];
        dst[n + 8] = negated ? even[n] + odd[n] : even[n] - odd[n];
    }
}

} // namespace SmallRealKernels
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
