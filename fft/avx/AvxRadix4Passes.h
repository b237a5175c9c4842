#pragma once

// The stages of the AVX and AVX2 radix-4 path (AvxRadix4.h). Between the first stage and the
// last pass the data is in split-octet order: each run of eight values is stored as its eight
// real parts, then its eight imaginary parts, so one register holds one part of eight values
// and a butterfly needs no shuffles. (The 4-point first stage leaves split quads, four and
// four, which the 4-to-16 stage turns into octets.) `fused` gives the AVX2 forms: every
// product with a twiddle's real part is fused into its addition, the product with the
// imaginary part rounded first. `inverse` conjugates the twiddles and turns by +i where the
// forward turns by -i. Each instruction set keeps its own copy (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/AvxArithmetic.h"
#include "fft/kernels/SmallKernels.h"

#include <immintrin.h>

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxRadix4
{

// Eight values in split form.
struct Octet
{
    __m256 re, im;
};

inline Octet loadOctet (const float* p) { return { _mm256_loadu_ps (p), _mm256_loadu_ps (p + 8) }; }

inline void storeOctet (float* p, Octet o)
{
    _mm256_storeu_ps (p, o.re);
    _mm256_storeu_ps (p + 8, o.im);
}

inline Octet operator+ (Octet a, Octet b) { return { _mm256_add_ps (a.re, b.re), _mm256_add_ps (a.im, b.im) }; }
inline Octet operator- (Octet a, Octet b) { return { _mm256_sub_ps (a.re, b.re), _mm256_sub_ps (a.im, b.im) }; }

// Writes an octet as eight interleaved (re, im) pairs.
inline void storeInterleaved (float* p, Octet o)
{
    const __m256 low = _mm256_unpacklo_ps (o.re, o.im);  // values 0, 1 | 4, 5
    const __m256 high = _mm256_unpackhi_ps (o.re, o.im); // values 2, 3 | 6, 7
    _mm256_storeu_ps (p, _mm256_permute2f128_ps (low, high, 0x20));
    _mm256_storeu_ps (p + 8, _mm256_permute2f128_ps (low, high, 0x31));
}

// u t forward, u conj(t) inverse.
template <bool fused, bool inverse>
inline Octet rotate (Octet u, __m256 tRe, __m256 tIm)
{
    const __m256 imIm = _mm256_mul_ps (u.im, tIm), reIm = _mm256_mul_ps (u.re, tIm);
    if constexpr (inverse)
        return { AvxMath::mulAdd<fused> (u.re, tRe, imIm), AvxMath::mulSub<fused> (u.im, tRe, reIm) };
    else
        return { AvxMath::mulSub<fused> (u.re, tRe, imIm), AvxMath::mulAdd<fused> (u.im, tRe, reIm) };
}

// W^k, W^2k and W^3k of eight (or twice four) k: real and imaginary parts.
struct Twiddles
{
    __m256 re1, im1, re2, im2, re3, im3;
};

// A 192-byte group of the table: six runs of eight floats.
inline Twiddles loadTwiddles (const float* t)
{
    return { _mm256_load_ps (t),      _mm256_load_ps (t + 8),  _mm256_load_ps (t + 16),
             _mm256_load_ps (t + 24), _mm256_load_ps (t + 32), _mm256_load_ps (t + 40) };
}

// The radix-4 butterfly of four transforms of one length at the same eight positions. The
// runs hold their sub-transforms in bit-reversed order: q1 those of the inputs 2 mod 4, q2 of
// 1 mod 4, so q1 takes W^2k and q2 W^k.
template <bool fused, bool inverse>
inline void butterfly (Octet& q0, Octet& q1, Octet& q2, Octet& q3, const Twiddles& t)
{
    const Octet a = rotate<fused, inverse> (q1, t.re2, t.im2);
    const Octet c = rotate<fused, inverse> (q2, t.re1, t.im1);
    const Octet d = rotate<fused, inverse> (q3, t.re3, t.im3);
    const Octet sumA = q0 + a, differenceA = q0 - a;
    const Octet sumC = c + d, differenceC = c - d;
    q0 = sumA + sumC;
    q2 = sumA - sumC;
    const Octet minusI = { _mm256_add_ps (differenceA.re, differenceC.im), _mm256_sub_ps (differenceA.im, differenceC.re) };
    const Octet plusI = { _mm256_sub_ps (differenceA.re, differenceC.im), _mm256_add_ps (differenceA.im, differenceC.re) };
    q1 = inverse ? plusI : minusI;
    q3 = inverse ? minusI : plusI;
}

// In place on `count` groups of 4w values: each group's four transforms of length w become one
// of length 4w, with the 24w-byte twiddle block of stage 4w.
template <bool fused, bool inverse>
void radix4Pass (float* data, const float* twiddles, int w, int count)
{
    const int quarter = 2 * w; // floats
    for (int group = 0; group < count; ++group)
    {
        float* base = data + 4 * quarter * group;
        const float* t = twiddles;
        for (int k = 0; k < w; k += 8, t += 48)
        {
            float* p = base + 2 * k;
            Octet q0 = loadOctet (p), q1 = loadOctet (p + quarter), q2 = loadOctet (p + 2 * quarter),
                  q3 = loadOctet (p + 3 * quarter);
            butterfly<fused, inverse> (q0, q1, q2, q3, loadTwiddles (t));
            storeOctet (p, q0);
            storeOctet (p + quarter, q1);
            storeOctet (p + 2 * quarter, q2);
            storeOctet (p + 3 * quarter, q3);
        }
    }
}

// The last pass (width w = n/4) with its results interleaved into dst (or, on request, in
// split octets), which may be data: every position is read before it is written.
template <bool fused, bool inverse, bool interleave = true>
void finalPass (const float* data, float* dst, const float* twiddles, int w)
{
    const auto store = [] (float* p, Octet o) {
        if constexpr (interleave)
            storeInterleaved (p, o);
        else
            storeOctet (p, o);
    };
    const int quarter = 2 * w;
    const float* t = twiddles;
    for (int k = 0; k < w; k += 8, t += 48)
    {
        const float* p = data + 2 * k;
        Octet q0 = loadOctet (p), q1 = loadOctet (p + quarter), q2 = loadOctet (p + 2 * quarter),
              q3 = loadOctet (p + 3 * quarter);
        butterfly<fused, inverse> (q0, q1, q2, q3, loadTwiddles (t));
        float* out = dst + 2 * k;
        store (out, q0);
        store (out + quarter, q1);
        store (out + 2 * quarter, q2);
        store (out + 3 * quarter, q3);
    }
}

// Stores one 128-bit half of each octet pair as two split octets; the half is a compile-time
// selector because the lane permute takes an immediate.
template <int select>
inline void storeHalfOctets (float* block, const Octet (&q)[4])
{
    for (int octet = 0; octet < 2; ++octet)
    {
        const Octet& low = q[2 * octet];
        const Octet& high = q[2 * octet + 1];
        storeOctet (block + 16 * octet, { _mm256_permute2f128_ps (low.re, high.re, select),
                                          _mm256_permute2f128_ps (low.im, high.im, select) });
    }
}

// Transforms of 16 values from the 4-point DFTs in split quads, two blocks at a time, one in
// each 128-bit half; the 96-byte block of stage 16 serves both halves. Leaves split octets.
template <bool fused, bool inverse>
void stage16 (float* data, const float* twiddles, int length)
{
    const auto both = [twiddles] (int run) { return _mm256_broadcast_ps (reinterpret_cast<const __m128*> (twiddles + 4 * run)); };
    const Twiddles t { both (0), both (1), both (2), both (3), both (4), both (5) };
    for (float* a = data; a < data + 2 * length; a += 64)
    {
        float* b = a + 32;
        Octet q[4];
        for (int j = 0; j < 4; ++j)
        {
            const __m256 quadA = _mm256_loadu_ps (a + 8 * j), quadB = _mm256_loadu_ps (b + 8 * j);
            q[j] = { _mm256_permute2f128_ps (quadA, quadB, 0x20), _mm256_permute2f128_ps (quadA, quadB, 0x31) };
        }
        butterfly<fused, inverse> (q[0], q[1], q[2], q[3], t);
        storeHalfOctets<0x20> (a, q);
        storeHalfOctets<0x31> (b, q);
    }
}

// a + i z and a - i z through -i z = (im, -re); exact turns, one rounding per part.
template <bool inverse>
inline __m256 plusTurned (__m256 a, __m256 z)
{
    return inverse ? _mm256_add_ps (a, AvxMath::timesMinusI (z)) : _mm256_sub_ps (a, AvxMath::timesMinusI (z));
}

template <bool inverse>
inline __m256 minusTurned (__m256 a, __m256 z)
{
    return inverse ? _mm256_sub_ps (a, AvxMath::timesMinusI (z)) : _mm256_add_ps (a, AvxMath::timesMinusI (z));
}

// 4-point DFTs of y0..y3 lane by lane, interleaved values. The forward turns by -i.
template <bool inverse>
inline void dft4 (const __m256 (&y)[4], __m256 (&x)[4])
{
    const __m256 s = _mm256_add_ps (y[0], y[2]), d = _mm256_sub_ps (y[0], y[2]);
    const __m256 s2 = _mm256_add_ps (y[1], y[3]), e = AvxMath::timesMinusI (_mm256_sub_ps (y[1], y[3]));
    x[0] = _mm256_add_ps (s, s2);
    x[2] = _mm256_sub_ps (s, s2);
    x[1] = inverse ? _mm256_sub_ps (d, e) : _mm256_add_ps (d, e);
    x[3] = inverse ? _mm256_add_ps (d, e) : _mm256_sub_ps (d, e);
}

// 8-point DFTs of y0..y7 lane by lane, interleaved values (the forward form; the inverse turns
// the other way).
template <bool fused, bool inverse>
inline void dft8 (const __m256 (&y)[8], __m256 (&x)[8])
{
    const __m256 h = _mm256_set1_ps (SmallKernelConstants::c4);
    const __m256 s04 = _mm256_add_ps (y[0], y[4]), s26 = _mm256_add_ps (y[6], y[2]);
    const __m256 p = _mm256_sub_ps (y[0], y[4]), q = _mm256_sub_ps (y[6], y[2]);
    const __m256 s15 = _mm256_add_ps (y[1], y[5]), s37 = _mm256_add_ps (y[7], y[3]);
    const __m256 u = _mm256_mul_ps (_mm256_sub_ps (y[1], y[5]), h);
    const __m256 d73 = _mm256_sub_ps (y[7], y[3]);
    __m256 a, b;
    if constexpr (fused)
    {
        a = AvxMath::mulAdd<fused> (d73, h, u);
        b = AvxMath::mulSub<fused> (d73, h, u);
    }
    else
    {
        const __m256 v = _mm256_mul_ps (d73, h);
        a = _mm256_add_ps (v, u);
        b = _mm256_sub_ps (v, u);
    }
    const __m256 even = _mm256_add_ps (s04, s26), odd = _mm256_add_ps (s37, s15);
    const __m256 evenDifference = _mm256_sub_ps (s04, s26), oddDifference = _mm256_sub_ps (s37, s15);
    x[0] = _mm256_add_ps (even, odd);
    x[4] = _mm256_sub_ps (even, odd);
    x[2] = plusTurned<inverse> (evenDifference, oddDifference);
    x[6] = minusTurned<inverse> (evenDifference, oddDifference);
    const __m256 pa = _mm256_add_ps (p, a), qb = _mm256_add_ps (q, b);
    const __m256 pDifference = _mm256_sub_ps (p, a), qDifference = _mm256_sub_ps (q, b);
    x[1] = plusTurned<inverse> (pa, qb);
    x[7] = minusTurned<inverse> (pa, qb);
    x[5] = plusTurned<inverse> (pDifference, qDifference);
    x[3] = minusTurned<inverse> (pDifference, qDifference);
}

// rev(i) of three bits.
inline constexpr int reversed3[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };

// Rows x0..x7 of eight floats become columns: row c afterwards holds float c of every row.
inline void transpose8 (__m256 (&r)[8])
{
    __m256 t[8], u[8];
    for (int i = 0; i < 4; ++i)
    {
        t[2 * i] = _mm256_unpacklo_ps (r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps (r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i)
    {
        u[4 * i] = _mm256_shuffle_ps (t[4 * i], t[4 * i + 2], 0x44);
        u[4 * i + 1] = _mm256_shuffle_ps (t[4 * i], t[4 * i + 2], 0xEE);
        u[4 * i + 2] = _mm256_shuffle_ps (t[4 * i + 1], t[4 * i + 3], 0x44);
        u[4 * i + 3] = _mm256_shuffle_ps (t[4 * i + 1], t[4 * i + 3], 0xEE);
    }
    for (int c = 0; c < 4; ++c)
    {
        r[c] = _mm256_permute2f128_ps (u[c], u[4 + c], 0x20);
        r[4 + c] = _mm256_permute2f128_ps (u[c], u[4 + c], 0x31);
    }
}

// The first stage for n twice a power of 4: octet g of the target gets the 8-point DFT of
// x[r + j n/8] (j = 0..7, r = rev(g) of log2 n - 3 bits), in split form. Step t reads eight
// values at each of the eight offsets from b = rev(t) (table entry t / 4, a multiple of 8),
// which feed the octets t + rev3(i) n/64 (i = 0..7).
template <bool fused, bool inverse>
void bitReverseDft8 (const float* src, float* target, const int32_t* table, int n)
{
    const int eighth = n / 8, octetStride = n / 64;
    for (int t = 0; t < n / 64; ++t)
    {
        const float* base = src + 2 * (table[t] / 4);
        for (int half = 0; half < 2; ++half)
        {
            __m256 y[8], x[8];
            for (int j = 0; j < 8; ++j)
                y[j] = _mm256_loadu_ps (base + 2 * j * eighth + 8 * half);
            dft8<fused, inverse> (y, x);
            transpose8 (x); // x[2 l], x[2 l + 1]: real and imaginary parts of lane l
            for (int lane = 0; lane < 4; ++lane)
                storeOctet (target + 16 * (t + reversed3[4 * half + lane] * octetStride), { x[2 * lane], x[2 * lane + 1] });
        }
    }
}

// Rows X0..X3 of four interleaved values (lanes 0..3) become each lane's quad in split form:
// quads[l] = X0..X3 real parts, then imaginary parts, of lane l.
inline void splitQuads (const __m256 (&x)[4], __m256 (&quads)[4])
{
    // Per 128-bit half: rows X0..X3 of two values become the values' real and imaginary runs.
    const __m256 t0 = _mm256_unpacklo_ps (x[0], x[1]), t1 = _mm256_unpackhi_ps (x[0], x[1]);
    const __m256 t2 = _mm256_unpacklo_ps (x[2], x[3]), t3 = _mm256_unpackhi_ps (x[2], x[3]);
    const __m256 re02 = _mm256_shuffle_ps (t0, t2, 0x44), im02 = _mm256_shuffle_ps (t0, t2, 0xEE);
    const __m256 re13 = _mm256_shuffle_ps (t1, t3, 0x44), im13 = _mm256_shuffle_ps (t1, t3, 0xEE);
    quads[0] = _mm256_permute2f128_ps (re02, im02, 0x20);
    quads[1] = _mm256_permute2f128_ps (re13, im13, 0x20);
    quads[2] = _mm256_permute2f128_ps (re02, im02, 0x31);
    quads[3] = _mm256_permute2f128_ps (re13, im13, 0x31);
}

// The first stage for n a power of 4: quad g of the target gets the 4-point DFT of
// x[r + j n/4] (j = 0..3, r = rev(g) of log2 n - 2 bits), in split form. Step t reads eight
// values from b = rev(t) and eight from b + n/8 at each of the four offsets, which feed the
// quads 2t + e + rev3(i) n/32 (e = 0 from b, 1 from b + n/8).
template <bool inverse>
void bitReverseDft4 (const float* src, float* target, const int32_t* table, int n)
{
    const int quarterValues = n / 4, quadStride = n / 32;
    for (int t = 0; t < n / 64; ++t)
        for (int e = 0; e < 2; ++e)
            for (int half = 0; half < 2; ++half)
            {
                const float* base = src + 2 * (table[t] / 4 + e * (n / 8)) + 8 * half;
                __m256 y[4], x[4];
                for (int j = 0; j < 4; ++j)
                    y[j] = _mm256_loadu_ps (base + 2 * j * quarterValues);
                dft4<inverse> (y, x);
                __m256 quads[4];
                splitQuads (x, quads);
                for (int lane = 0; lane < 4; ++lane)
                    _mm256_storeu_ps (target + 8 * (2 * t + e + reversed3[4 * half + lane] * quadStride), quads[lane]);
            }
}

constexpr bool isPowerOfFour (int n) { return (n & 0x55555555) != 0; }

// The stages after the first on a run of 128..2048 values, from the table start; the last pass
// only when asked. Returns the table position after the blocks it read.
template <bool fused, bool inverse>
const float* leafStages (float* data, const float* table, int length, bool lastPass)
{
    int w, blocks;
    if (isPowerOfFour (length))
    {
        stage16<fused, inverse> (data, table, length);
        table += 24;
        w = 16;
        blocks = length / 16;
    }
    else
    {
        radix4Pass<fused, inverse> (data, table, 8, length / 32);
        table += 48;
        w = 32;
        blocks = length / 32;
    }
    for (; blocks > 4; blocks /= 4, w *= 4)
    {
        radix4Pass<fused, inverse> (data, table, w, blocks / 4);
        table += 6 * w;
    }
    if (lastPass)
    {
        radix4Pass<fused, inverse> (data, table, w, 1);
        table += 6 * w;
    }
    return table;
}

// The whole transform of a run: above 2048 values its four quarters depth first, each from the
// table start, then one pass joins them.
template <bool fused, bool inverse>
const float* recursiveStages (float* data, int length, const float* table)
{
    if (length <= 2048)
        return leafStages<fused, inverse> (data, table, length, true);
    const int quarter = length / 4;
    const float* next = table;
    for (int q = 0; q < 4; ++q)
        next = recursiveStages<fused, inverse> (data + 2 * q * quarter, quarter, table);
    radix4Pass<fused, inverse> (data, next, quarter, 1);
    return next + 6 * quarter;
}

template <bool fused, bool inverse>
void transform (const float* src, float* dst, int n, const float* twiddles, const int32_t* table, float* work)
{
    const bool dstHolds = src != dst && (reinterpret_cast<uintptr_t> (dst) & 31u) == 0;
    float* area = dstHolds ? dst : work;
    if (isPowerOfFour (n))
        bitReverseDft4<inverse> (src, area, table, n);
    else
        bitReverseDft8<fused, inverse> (src, area, table, n);

    const float* position = twiddles;
    if (n <= 2048)
        position = leafStages<fused, inverse> (area, twiddles, n, false);
    else
        for (int q = 0; q < 4; ++q)
            position = recursiveStages<fused, inverse> (area + 2 * q * (n / 4), n / 4, twiddles);
    finalPass<fused, inverse> (area, dst, position, n / 4);
}

} // namespace AvxRadix4
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
