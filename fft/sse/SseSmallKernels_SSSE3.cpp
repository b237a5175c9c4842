// Built for the SSSE3 instruction set (fft/CMakeLists.txt): run only behind its column and
// the columns of the classes that lend its routines (SSE4.1, Atom).

#include "fft/sse/SseSmallKernels.h"

#include "fft/kernels/SmallKernels.h"
#include "fft/kernels/SmallRealKernelBodies.h"

#include <xmmintrin.h>

#include <array>

// The complex kernels: radix 4 x (n/4), decimation in frequency, natural order in and out, as the baseline kernels.
// Register z[i] holds the values 2i and 2i + 1. The first stage and the twiddles work on
// pairs of columns j; the last stage, a transform over j for each row q, on pairs of rows, so
// that its two results X(4m + q) and X(4m + q + 1) are neighbours.

namespace Quellmark::Fft
{
namespace
{
using namespace SmallKernelConstants;

inline __m128 swapParts (__m128 z) { return _mm_shuffle_ps (z, z, _MM_SHUFFLE (2, 3, 0, 1)); }

// -i z forward, +i z inverse; exact.
template <bool inverse>
inline __m128 turn (__m128 z)
{
    const __m128 signs = inverse ? _mm_setr_ps (-0.0f, 0.0f, -0.0f, 0.0f) : _mm_setr_ps (0.0f, -0.0f, 0.0f, -0.0f);
    return _mm_xor_ps (swapParts (z), signs);
}

// cos and sin of pi k/16, k = 0..21: W^k = cos - i sin for W = e^(-2 pi i/32).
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

// The twiddles of rows q = 1..3 for the column pairs, as (c, c, c', c') and (s, -s, s', -s'):
// z W = z (c, c) + swap(z) (s, -s) gives (x c + y s, y c - x s) with one rounding per
// operation, as the baseline's product; the inverse takes (-s, s, ..).
struct alignas (16) PairTwiddle
{
    float c[4], s[4];
};

template <int n>
constexpr std::array<PairTwiddle, 3 * (n / 8)> pairTwiddles()
{
    std::array<PairTwiddle, 3 * (n / 8)> table {};
    for (int q = 1; q <= 3; ++q)
        for (int pair = 0; pair < n / 8; ++pair)
            for (int lane = 0; lane < 2; ++lane)
            {
                const Angle angle = angles32[(32 / n) * q * (2 * pair + lane)];
                auto& entry = table[size_t ((q - 1) * (n / 8) + pair)];
                entry.c[2 * lane] = entry.c[2 * lane + 1] = angle.c;
                entry.s[2 * lane] = angle.s;
                entry.s[2 * lane + 1] = -angle.s;
            }
    return table;
}

template <int n>
inline constexpr auto twiddlesOf = pairTwiddles<n>();

template <bool inverse>
inline __m128 rotate (__m128 z, const PairTwiddle& w)
{
    __m128 s = _mm_load_ps (w.s);
    if constexpr (inverse)
        s = _mm_xor_ps (s, _mm_set1_ps (-0.0f));
    return _mm_add_ps (_mm_mul_ps (z, _mm_load_ps (w.c)), _mm_mul_ps (swapParts (z), s));
}

struct AlignedPairs
{
    static __m128 load (const float* p) { return _mm_load_ps (p); }
    static void store (float* p, __m128 v) { _mm_store_ps (p, v); }
};

// Unaligned loads, and each complex value stored as one 8-byte half.
struct UnalignedPairs
{
    static __m128 load (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, __m128 v)
    {
        _mm_storel_pi (reinterpret_cast<__m64*> (p), v);
        _mm_storeh_pi (reinterpret_cast<__m64*> (p + 2), v);
    }
};

// The rows q and q + 1 of two column-pair registers a = (u_q(j), u_q(j+1)) and
// b = (u_(q+1)(j), u_(q+1)(j+1)): (u_q(j), u_(q+1)(j)) and (u_q(j+1), u_(q+1)(j+1)).
inline __m128 firstColumns (__m128 a, __m128 b) { return _mm_movelh_ps (a, b); }
inline __m128 secondColumns (__m128 a, __m128 b) { return _mm_movehl_ps (b, a); }

inline __m128 scaledBy (__m128 v, __m128 scale, bool scaled) { return scaled ? _mm_mul_ps (v, scale) : v; }

// The first stage over z(j), z(j + n/4), z(j + n/2), z(j + 3n/4) and the twiddles of rows 1..3:
// g[q][pair] holds G(q, j) of the columns 2 pair, 2 pair + 1.
template <int n, bool inverse>
inline void firstStage (const __m128 (&z)[n / 2], __m128 (&g)[4][n / 8])
{
    constexpr int pairs = n / 8;
    for (int p = 0; p < pairs; ++p)
    {
        const __m128 a = _mm_add_ps (z[p], z[p + 2 * pairs]), b = _mm_add_ps (z[p + pairs], z[p + 3 * pairs]);
        const __m128 c = _mm_sub_ps (z[p], z[p + 2 * pairs]), d = _mm_sub_ps (z[p + pairs], z[p + 3 * pairs]);
        g[0][p] = _mm_add_ps (a, b);
        g[1][p] = _mm_add_ps (c, turn<inverse> (d));
        g[2][p] = _mm_sub_ps (a, b);
        g[3][p] = _mm_sub_ps (c, turn<inverse> (d));
    }
    for (int q = 1; q <= 3; ++q)
        for (int p = 0; p < pairs; ++p)
            g[q][p] = rotate<inverse> (g[q][p], twiddlesOf<n>[size_t ((q - 1) * pairs + p)]);
}

// 16 points: the 4-point transform over j of each row; the scaled kernel scales its four
// first sums and differences.
template <bool inverse, bool scaled, class Access>
void complex16 (const float* src, float* dst, float scale)
{
    __m128 z[8];
    for (int i = 0; i < 8; ++i)
        z[i] = Access::load (src + 4 * i);
    __m128 g[4][2];
    firstStage<16, inverse> (z, g);

    const __m128 factor = _mm_set1_ps (scale);
    for (int q = 0; q < 4; q += 2)
    {
        __m128 sum[2], difference[2];
        for (int row = 0; row < 2; ++row)
        {
            sum[row] = scaledBy (_mm_add_ps (g[q + row][0], g[q + row][1]), factor, scaled);
            difference[row] = scaledBy (_mm_sub_ps (g[q + row][0], g[q + row][1]), factor, scaled);
        }
        const __m128 sum02 = firstColumns (sum[0], sum[1]), sum13 = secondColumns (sum[0], sum[1]);
        const __m128 diff02 = firstColumns (difference[0], difference[1]);
        const __m128 diff13 = secondColumns (difference[0], difference[1]);
        Access::store (dst + 2 * q, _mm_add_ps (sum02, sum13));
        Access::store (dst + 2 * (q + 4), _mm_add_ps (diff02, turn<inverse> (diff13)));
        Access::store (dst + 2 * (q + 8), _mm_sub_ps (sum02, sum13));
        Access::store (dst + 2 * (q + 12), _mm_sub_ps (diff02, turn<inverse> (diff13)));
    }
}

// 32 points: the 8-point transform over j of each row; the scaled kernel scales its outputs.
template <bool inverse, bool scaled, class Access>
void complex32 (const float* src, float* dst, float scale)
{
    __m128 z[16];
    for (int i = 0; i < 16; ++i)
        z[i] = Access::load (src + 4 * i);
    __m128 g[4][4];
    firstStage<32, inverse> (z, g);

    const __m128 factor = _mm_set1_ps (scale), half = _mm_set1_ps (c4);
    for (int q = 0; q < 4; q += 2)
    {
        // e(t) = G(t) + G(t + 4), d(t) = G(t) - G(t + 4), t = 0..3, of the rows q and q + 1.
        __m128 e[4], d[4];
        for (int pair = 0; pair < 2; ++pair)
        {
            const __m128 sumA = _mm_add_ps (g[q][pair], g[q][pair + 2]), sumB = _mm_add_ps (g[q + 1][pair], g[q + 1][pair + 2]);
            const __m128 diffA = _mm_sub_ps (g[q][pair], g[q][pair + 2]), diffB = _mm_sub_ps (g[q + 1][pair], g[q + 1][pair + 2]);
            e[2 * pair] = firstColumns (sumA, sumB);
            e[2 * pair + 1] = secondColumns (sumA, sumB);
            d[2 * pair] = firstColumns (diffA, diffB);
            d[2 * pair + 1] = secondColumns (diffA, diffB);
        }
        const __m128 sum02 = _mm_add_ps (e[0], e[2]), sum13 = _mm_add_ps (e[1], e[3]);
        const __m128 diff02 = _mm_sub_ps (e[0], e[2]), diff13 = _mm_sub_ps (e[1], e[3]);
        const __m128 c1 = _mm_mul_ps (half, d[1]), c3 = _mm_mul_ps (half, d[3]);
        const __m128 u = _mm_sub_ps (c1, c3), w = _mm_add_ps (c1, c3);
        const __m128 p = _mm_add_ps (d[0], u), pp = _mm_sub_ps (d[0], u);
        const __m128 r = _mm_add_ps (d[2], w), rr = _mm_sub_ps (d[2], w);
        const __m128 y[8] = {
            _mm_add_ps (sum02, sum13),
            _mm_add_ps (p, turn<inverse> (r)),
            _mm_add_ps (diff02, turn<inverse> (diff13)),
            _mm_sub_ps (pp, turn<inverse> (rr)),
            _mm_sub_ps (sum02, sum13),
            _mm_add_ps (pp, turn<inverse> (rr)),
            _mm_sub_ps (diff02, turn<inverse> (diff13)),
            _mm_sub_ps (p, turn<inverse> (r)),
        };
        for (int m = 0; m < 8; ++m)
            Access::store (dst + 2 * (q + 4 * m), scaledBy (y[m], factor, scaled));
    }
}

inline bool bothAligned (const float* src, const float* dst)
{
    return ((reinterpret_cast<uintptr_t> (src) | reinterpret_cast<uintptr_t> (dst)) & 15u) == 0;
}

template <int n, bool inverse, bool scaled>
void complexDirect (const float* src, float* dst, float scale)
{
    const bool aligned = bothAligned (src, dst);
    if constexpr (n == 16)
        aligned ? complex16<inverse, scaled, AlignedPairs> (src, dst, scale)
                : complex16<inverse, scaled, UnalignedPairs> (src, dst, scale);
    else
        aligned ? complex32<inverse, scaled, AlignedPairs> (src, dst, scale)
                : complex32<inverse, scaled, UnalignedPairs> (src, dst, scale);
}
} // namespace

using namespace SmallRealKernels;
using SmallKernelDetail::NoScaling;
using SmallKernelDetail::Scaling;

void realFftDirectForward8_SSSE3 (const float* src, float* dst) { forward8 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled8_SSSE3 (const float* src, float* dst, float scale) { forward8 (src, dst, Scaling { scale }); }
void realFftDirectInverse8_SSSE3 (const float* src, float* dst) { inverse8 (src, dst, NoScaling {}); }
void realFftDirectInverseScaled8_SSSE3 (const float* src, float* dst, float scale) { inverse8 (src, dst, Scaling { scale }); }
void realFftDirectForward16_SSSE3 (const float* src, float* dst) { forward16 (src, dst, NoScaling {}); }
void realFftDirectForwardScaled16_SSSE3 (const float* src, float* dst, float scale) { forward16 (src, dst, Scaling { scale }); }
void realFftDirectInverse16_SSSE3 (const float* src, float* dst) { inverse16 (src, dst, NoScaling {}); }
void realFftDirectInverseScaled16_SSSE3 (const float* src, float* dst, float scale) { inverse16 (src, dst, Scaling { scale }); }

void cfftDirectForward16_SSSE3 (const float* src, float* dst) { complexDirect<16, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled16_SSSE3 (const float* src, float* dst, float scale) { complexDirect<16, false, true> (src, dst, scale); }
void cfftDirectInverse16_SSSE3 (const float* src, float* dst) { complexDirect<16, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled16_SSSE3 (const float* src, float* dst, float scale) { complexDirect<16, true, true> (src, dst, scale); }
void cfftDirectForward32_SSSE3 (const float* src, float* dst) { complexDirect<32, false, false> (src, dst, 1.0f); }
void cfftDirectForwardScaled32_SSSE3 (const float* src, float* dst, float scale) { complexDirect<32, false, true> (src, dst, scale); }
void cfftDirectInverse32_SSSE3 (const float* src, float* dst) { complexDirect<32, true, false> (src, dst, 1.0f); }
void cfftDirectInverseScaled32_SSSE3 (const float* src, float* dst, float scale) { complexDirect<32, true, true> (src, dst, scale); }

} // namespace Quellmark::Fft
