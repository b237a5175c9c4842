#include "fft/kernels/SmallKernels.h"

// Complex transforms of 16 and 32 points: radix 4 × (n/4), decimation in
// frequency, natural order in and out. Forward and inverse share one body: the
// inverse turns by +i wherever the forward turns by −i and multiplies by the
// conjugate twiddles, which changes signs only, so both do their operations in
// the same order. The whole source is read before the first output is written
// (src == dst is allowed); no alignment is needed.

namespace Quellmark::Fft
{
namespace
{
using namespace SmallKernelConstants;
using namespace SmallKernelDetail;

struct Cx
{
    float re, im;
};

inline Cx operator+ (Cx a, Cx b) { return { a.re + b.re, a.im + b.im }; }
inline Cx operator- (Cx a, Cx b) { return { a.re - b.re, a.im - b.im }; }
inline Cx operator* (float c, Cx z) { return { c * z.re, c * z.im }; }

template <typename Scale>
Cx scaledCx (Cx z, Scale scaled)
{
    return { scaled (z.re), scaled (z.im) };
}

// −i·z forward, +i·z inverse; exact.
template <bool inverse>
Cx turn (Cx z)
{
    if constexpr (inverse)
        return { -z.im, z.re };
    else
        return { z.im, -z.re };
}

// cos and sin of πk/16, k = 0..21: W^k = cos − i·sin for W = e^(−2πi/32).
// The 16-point kernel uses the even k. k = 8 (−i) is a turn and never read.
struct Angle
{
    float c, s;
};

constexpr Angle angles32[22] = {
    { 1.0f, 0.0f }, { c16, s16 }, { c8, s8 }, { c316, s316 },
    { c4, c4 }, { s316, c316 }, { s8, c8 }, { s16, c16 },
    { 0.0f, 1.0f }, { -s16, c16 }, { -s8, c8 }, { -s316, c316 },
    { -c4, c4 }, { -c316, s316 }, { -c8, s8 }, { -c16, s16 },
    { -1.0f, 0.0f }, { -c16, -s16 }, { -c8, -s8 }, { -c316, -s316 },
    { -c4, -c4 }, { -s316, -c316 },
};

// z·W^k forward, z·conj(W^k) inverse; each part from two rounded products.
template <bool inverse>
Cx twiddle (Cx z, int k)
{
    if (k == 8)
        return turn<inverse> (z);
    const float c = angles32[k].c, s = angles32[k].s;
    if constexpr (inverse)
        return { z.re * c - z.im * s, z.im * c + z.re * s };
    else
        return { z.re * c + z.im * s, z.im * c - z.re * s };
}

// Last stage of 16 points: the 4-point transform of one row G0..G3, written to
// x[0], x[4], x[8], x[12]; the scaled kernel scales the four first sums.
template <bool inverse, typename Scale>
void lastStage (const Cx (&g)[4], Cx* x, Scale scaled)
{
    const Cx sum02 = scaledCx (g[0] + g[2], scaled), sum13 = scaledCx (g[1] + g[3], scaled);
    const Cx diff02 = scaledCx (g[0] - g[2], scaled), diff13 = scaledCx (g[1] - g[3], scaled);
    x[0] = sum02 + sum13;
    x[4] = diff02 + turn<inverse> (diff13);
    x[8] = sum02 - sum13;
    x[12] = diff02 - turn<inverse> (diff13);
}

// Last stage of 32 points: the 8-point transform of one row G0..G7, written to
// x[0], x[4], ..., x[28]; the scaled kernel scales the outputs.
template <bool inverse, typename Scale>
void lastStage (const Cx (&g)[8], Cx* x, Scale scaled)
{
    const Cx e0 = g[0] + g[4], e1 = g[1] + g[5], e2 = g[2] + g[6], e3 = g[3] + g[7];
    const Cx d0 = g[0] - g[4], d1 = g[1] - g[5], d2 = g[2] - g[6], d3 = g[3] - g[7];
    const Cx sum02 = e0 + e2, sum13 = e1 + e3, diff02 = e0 - e2, diff13 = e1 - e3;
    const Cx c1 = c4 * d1, c3 = c4 * d3;
    const Cx u = c1 - c3, w = c1 + c3;
    const Cx p = d0 + u, pp = d0 - u, q = d2 + w, qq = d2 - w;
    x[0] = scaledCx (sum02 + sum13, scaled);
    x[4] = scaledCx (p + turn<inverse> (q), scaled);
    x[8] = scaledCx (diff02 + turn<inverse> (diff13), scaled);
    x[12] = scaledCx (pp - turn<inverse> (qq), scaled);
    x[16] = scaledCx (sum02 - sum13, scaled);
    x[20] = scaledCx (pp + turn<inverse> (qq), scaled);
    x[24] = scaledCx (diff02 - turn<inverse> (diff13), scaled);
    x[28] = scaledCx (p - turn<inverse> (q), scaled);
}

// The loops have constant bounds and are unrolled completely, so each kernel is
// straight-line code and every twiddle index folds to a constant.
template <int n, bool inverse, typename Scale>
void cfftDirect (const float* src, float* dst, Scale scaled)
{
    constexpr int cols = n / 4;
    constexpr int twiddleStep = 32 / n; // W of n points is W^(32/n) of 32 points

    Cx z[n];
#pragma GCC unroll 32
    for (int i = 0; i < n; ++i)
        z[i] = { src[2 * i], src[2 * i + 1] };

    // Radix 4 over z(j), z(j + n/4), z(j + n/2), z(j + 3n/4): row q holds F(q, j).
    Cx g[4][cols];
#pragma GCC unroll 8
    for (int j = 0; j < cols; ++j)
    {
        const Cx a = z[j] + z[j + 2 * cols], b = z[j + cols] + z[j + 3 * cols];
        const Cx c = z[j] - z[j + 2 * cols], d = z[j + cols] - z[j + 3 * cols];
        g[0][j] = a + b;
        g[1][j] = c + turn<inverse> (d);
        g[2][j] = a - b;
        g[3][j] = c - turn<inverse> (d);
    }

#pragma GCC unroll 4
    for (int q = 1; q < 4; ++q)
#pragma GCC unroll 8
        for (int j = 1; j < cols; ++j)
            g[q][j] = twiddle<inverse> (g[q][j], twiddleStep * q * j);

    // X(q + 4m) = Y(m) of row q.
    Cx out[n];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q)
        lastStage<inverse> (g[q], out + q, scaled);

#pragma GCC unroll 32
    for (int i = 0; i < n; ++i)
    {
        dst[2 * i] = out[i].re;
        dst[2 * i + 1] = out[i].im;
    }
}

} // namespace

void cfftDirectForward16_SSE2 (const float* src, float* dst) { cfftDirect<16, false> (src, dst, NoScaling {}); }
void cfftDirectForwardScaled16_SSE2 (const float* src, float* dst, float scale) { cfftDirect<16, false> (src, dst, Scaling { scale }); }
void cfftDirectInverse16_SSE2 (const float* src, float* dst) { cfftDirect<16, true> (src, dst, NoScaling {}); }
void cfftDirectInverseScaled16_SSE2 (const float* src, float* dst, float scale) { cfftDirect<16, true> (src, dst, Scaling { scale }); }
void cfftDirectForward32_SSE2 (const float* src, float* dst) { cfftDirect<32, false> (src, dst, NoScaling {}); }
void cfftDirectForwardScaled32_SSE2 (const float* src, float* dst, float scale) { cfftDirect<32, false> (src, dst, Scaling { scale }); }
void cfftDirectInverse32_SSE2 (const float* src, float* dst) { cfftDirect<32, true> (src, dst, NoScaling {}); }
void cfftDirectInverseScaled32_SSE2 (const float* src, float* dst, float scale) { cfftDirect<32, true> (src, dst, Scaling { scale }); }

} // namespace Quellmark::Fft
