#pragma once

// The real kernels of 1 to 16 points of the AVX and AVX2 classes: scalar code, every
// operation rounded on its own in the grouping written, the same operations as the baseline
// kernels, so their results are the baseline's bit for bit. `fused` gives the AVX2 forms,
// which fuse where written (the 16-point kernels then differ in the last bits; the others
// fuse only exact doublings). A body reads all of its source before it writes, so src and dst
// may be the same buffer. Each instruction set keeps its own copy.

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/AvxArithmetic.h"
#include "fft/kernels/SmallKernels.h"

#include <cmath>
#include <type_traits>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxSmallRealKernels
{
using namespace SmallKernelConstants;

// A doubling is an addition, never a multiplication by 2.
inline float twice (float v) { return v + v; }

template <bool fused>
inline float fusedMultiplyAdd (float a, float b, float c)
{
    static_assert (fused && AvxMath::canFuse, "only the AVX2 members fuse");
    return std::fma (a, b, c);
}

template <typename Scale>
inline void forward1 (const float* src, float* dst, Scale scaled)
{
    dst[0] = scaled (src[0]);
}

// The same formulas serve the inverse of 2 points.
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

template <bool fused, typename Scale>
inline void inverse4 (const float* src, float* dst, Scale scaled)
{
    // The AVX2 rows scale with the AVX member.
    static_assert (! fused || std::is_same_v<Scale, SmallKernelDetail::NoScaling>);
    const float r0 = src[0], r2 = src[1], re1 = src[2], im1 = src[3];
    const float a = scaled (r0 + r2), b = scaled (r0 - r2);
    if constexpr (fused)
    {
        const float x1 = b - twice (im1), x2 = a - twice (re1);
        dst[0] = fusedMultiplyAdd<fused> (2.0f, re1, a);
        dst[1] = x1;
        dst[2] = x2;
        dst[3] = fusedMultiplyAdd<fused> (im1, 2.0f, b);
    }
    else
    {
        const float re1x2 = scaled (twice (re1)), im1x2 = scaled (twice (im1));
        dst[0] = a + re1x2;
        dst[1] = b - im1x2;
        dst[2] = a - re1x2;
        dst[3] = b + im1x2;
    }
}

template <typename Scale>
inline void forward8 (const float* x, float* dst, Scale scaled)
{
    float s[4], d[4];
    for (int n = 0; n < 4; ++n)
    {
        s[n] = scaled (x[n] + x[n + 4]);
        d[n] = scaled (x[n] - x[n + 4]);
    }
    const float even = s[0] + s[2], odd = s[1] + s[3];
    const float t = (d[1] - d[3]) * c4;
    const float u = (d[1] + d[3]) * -c4;
    dst[0] = even + odd;
    dst[1] = even - odd;
    dst[2] = d[0] + t;
    dst[3] = u - d[2];
    dst[4] = s[0] - s[2];
    dst[5] = 0.0f - (s[1] - s[3]);
    dst[6] = d[0] - t;
    dst[7] = d[2] + u;
}

// The doubled u and z of the AVX2 member are fused into their sums, which changes nothing.
template <bool fused, typename Scale>
inline void inverse8 (const float* src, float* dst, Scale scaled)
{
    const float ePlus = scaled (src[0] + src[1]), eMinus = scaled (src[0] - src[1]);
    const float re2x2 = scaled (twice (src[4])), im2x2 = scaled (twice (src[5]));
    const float u = scaled (src[2] + src[6]), v = scaled (src[2] - src[6]);
    const float w = scaled (src[3] + src[7]), z = scaled (src[3] - src[7]);

    const float a0 = ePlus + re2x2, a2 = ePlus - re2x2, a1 = eMinus - im2x2, a3 = eMinus + im2x2;
    const float b1 = (v - w) * r2, b3 = (v + w) * -r2;
    if constexpr (fused)
    {
        dst[0] = fusedMultiplyAdd<fused> (2.0f, u, a0);
        dst[4] = fusedMultiplyAdd<fused> (-2.0f, u, a0);
        dst[2] = fusedMultiplyAdd<fused> (-2.0f, z, a2);
        dst[6] = fusedMultiplyAdd<fused> (2.0f, z, a2);
    }
    else
    {
        const float b0 = twice (u), b2 = twice (z);
        dst[0] = a0 + b0;
        dst[4] = a0 - b0;
        dst[2] = a2 - b2;
        dst[6] = a2 + b2;
    }
    dst[1] = a1 + b1;
    dst[5] = a1 - b1;
    dst[3] = a3 + b3;
    dst[7] = a3 - b3;
}

// The even bins of 16 points: an 8-point real transform of the sums s.
template <bool fused>
inline void forward16EvenBins (const float (&s)[8], float* dst)
{
    const float a = s[0] + s[4], b = s[2] + s[6], e = s[1] + s[5], f = s[3] + s[7];
    const float s04 = s[0] - s[4], s26 = s[2] - s[6];
    float pPlusQ, qMinusP;
    if constexpr (fused)
    {
        const float g = fusedMultiplyAdd<fused> (c4, s[7], -(c4 * s[3]));
        pPlusQ = fusedMultiplyAdd<fused> (-c4, s[5], fusedMultiplyAdd<fused> (c4, s[1], g));
        qMinusP = fusedMultiplyAdd<fused> (c4, s[5] - s[1], g);
    }
    else
    {
        const float p = (s[1] - s[5]) * c4, q = (s[3] - s[7]) * -c4;
        pPlusQ = p + q;
        qMinusP = q - p;
    }
    dst[0] = (a + b) + (e + f);
    dst[1] = (a + b) - (e + f);
    dst[4] = pPlusQ + s04;
    dst[5] = qMinusP - s26;
    dst[8] = a - b;
    dst[9] = f - e;
    dst[12] = s04 - pPlusQ;
    dst[13] = qMinusP + s26;
}

// The odd bins of 16 points, from the differences d rotated by multiples of pi/8.
template <bool fused>
inline void forward16OddBins (const float (&d)[8], float* dst)
{
    const float d26 = (d[2] - d[6]) * c4, d26Sum = (d[2] + d[6]) * c4;
    const float a = d[0] + d26, aa = d[0] - d26;
    const float b = (-d[4]) - d26Sum, bb = (-d[4]) + d26Sum;
    float p1, p2, q1, q2, p2MinusP1;
    if constexpr (fused)
    {
        p1 = fusedMultiplyAdd<fused> (c8, d[1], -(s8 * d[5]));
        p2 = fusedMultiplyAdd<fused> (-c8, d[7], s8 * d[3]);
        q1 = fusedMultiplyAdd<fused> (-s8, d[1], -(c8 * d[5]));
        q2 = fusedMultiplyAdd<fused> (-s8, d[7], -(c8 * d[3]));
        p2MinusP1 = fusedMultiplyAdd<fused> (-c8, d[7], fusedMultiplyAdd<fused> (s8, d[3], -p1));
    }
    else
    {
        p1 = c8 * d[1] - s8 * d[5];
        p2 = s8 * d[3] - c8 * d[7];
        q1 = (-s8) * d[1] - c8 * d[5];
        q2 = (-c8) * d[3] - s8 * d[7];
        p2MinusP1 = p2 - p1;
    }
    const float pSum = p1 + p2, qSum = q1 + q2, qDiff = q1 - q2;
    dst[2] = a + pSum;
    dst[3] = b + qSum;
    dst[6] = aa - qDiff;
    dst[7] = p2MinusP1 - bb;
    dst[10] = aa + qDiff;
    dst[11] = p2MinusP1 + bb;
    dst[14] = a - pSum;
    dst[15] = qSum - b;
}

template <bool fused, typename Scale>
inline void forward16 (const float* x, float* dst, Scale scaled)
{
    float s[8], d[8];
    for (int n = 0; n < 8; ++n)
    {
        s[n] = scaled (x[n] + x[n + 8]);
        d[n] = scaled (x[n] - x[n + 8]);
    }
    forward16EvenBins<fused> (s, dst);
    forward16OddBins<fused> (d, dst);
}

// The sixteen first-stage values of the 16-point inverse, each scaled in the scaled kernel.
struct Inverse16FirstStage
{
    float ePlus, eMinus, re4x2, im4x2;
    float re26Sum, re26Diff, im26Sum, im26Diff;
    float re17Sum, re17Diff, im17Sum, im17Diff;
    float re53Sum, re53Diff, im53Sum, im53Diff;
};

// g0..g7: the even bins' part of outputs n and n + 8.
template <bool fused>
inline void inverse16EvenPart (const Inverse16FirstStage& f, float (&g)[8])
{
    const float ea = f.ePlus + f.re4x2, eb = f.ePlus - f.re4x2;
    const float fa = f.eMinus - f.im4x2, fb = f.eMinus + f.im4x2;
    const float re26x2 = twice (f.re26Sum), im26x2 = twice (f.im26Diff);
    const float k1 = (f.re26Diff - f.im26Sum) * r2;
    float k3;
    if constexpr (fused)
        k3 = fusedMultiplyAdd<fused> (f.re26Diff, -r2, f.im26Sum * -r2);
    else
        k3 = (f.re26Diff + f.im26Sum) * -r2;
    g[0] = ea + re26x2;
    g[4] = ea - re26x2;
    g[2] = eb - im26x2;
    g[6] = eb + im26x2;
    g[1] = fa + k1;
    g[5] = fa - k1;
    g[3] = fb + k3;
    g[7] = fb - k3;
}

// The odd bins' part: u1, m1, cv, m3 add to g0..g3 and u2, m5, cw, m7 subtract from g4..g7.
template <bool fused>
inline void inverse16OddPart (const Inverse16FirstStage& f, float (&t)[8])
{
    const float u1 = f.re17Sum + f.re53Sum;
    const float u2 = f.im17Diff + f.im53Diff;
    const float reDiff = f.re17Sum - f.re53Sum, imDiff = f.im17Diff - f.im53Diff;
    const float cv = (reDiff - imDiff) * c4, cw = (reDiff + imDiff) * c4;
    const float p = f.re17Diff - f.im53Sum, q = f.im17Sum + f.re53Diff;
    const float pp = f.re17Diff + f.im53Sum, qq = f.im17Sum - f.re53Diff;
    float m1, m5, m3, m7;
    if constexpr (fused)
    {
        m1 = fusedMultiplyAdd<fused> (c8, p, q * -s8);
        m5 = fusedMultiplyAdd<fused> (c8, q, s8 * p);
        m3 = fusedMultiplyAdd<fused> (s8, pp, qq * -c8);
        m7 = fusedMultiplyAdd<fused> (s8, qq, c8 * pp);
    }
    else
    {
        m1 = c8 * p + q * -s8;
        m5 = q * c8 - p * -s8;
        m3 = s8 * pp + qq * -c8;
        m7 = qq * s8 - pp * -c8;
    }
    const float terms[8] = { u1, m1, cv, m3, u2, m5, cw, m7 };
    for (int n = 0; n < 8; ++n)
        t[n] = twice (terms[n]);
}

template <bool fused, typename Scale>
inline void inverse16 (const float* src, float* dst, Scale scaled)
{
    const auto re = [src] (int k) { return src[2 * k]; };
    const auto im = [src] (int k) { return src[2 * k + 1]; };
    const Inverse16FirstStage first {
        scaled (src[0] + src[1]),  scaled (src[0] - src[1]),  scaled (twice (re (4))), scaled (twice (im (4))),
        scaled (re (2) + re (6)),  scaled (re (2) - re (6)),  scaled (im (2) + im (6)), scaled (im (2) - im (6)),
        scaled (re (1) + re (7)),  scaled (re (1) - re (7)),  scaled (im (1) + im (7)), scaled (im (1) - im (7)),
        scaled (re (5) + re (3)),  scaled (re (5) - re (3)),  scaled (im (5) + im (3)), scaled (im (5) - im (3)),
    };
    float g[8], t[8];
    inverse16EvenPart<fused> (first, g);
    inverse16OddPart<fused> (first, t);
    for (int n = 0; n < 8; ++n)
    {
        const bool subtracted = n >= 4;
        dst[n] = subtracted ? g[n] - t[n] : g[n] + t[n];
        dst[n + 8] = subtracted ? g[n] + t[n] : g[n] - t[n];
    }
}

} // namespace AvxSmallRealKernels
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
