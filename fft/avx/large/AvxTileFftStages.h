#pragma once

// The bodies of the tile FFT (AvxTileFft.h). Its first stages compute the radix-4 path's
// 4-point and 8-point DFTs (AvxRadix4Passes.h) with the same operations on values read in
// order; the stages after them are the radix-4 path's own. `fused` gives the AVX2 forms,
// `inverse` the conjugate transform. Each instruction set keeps its own copy
// (InstructionSetNamespace.h).

#include "fft/InstructionSetNamespace.h"
#include "fft/avx/AvxRadix4Passes.h"

#include <immintrin.h>

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace AvxTileFft
{

// A first stage from `length` values at source to target.
using FirstStage = void (*) (const float* source, float* target, int length);

// Four runs of four values a, b, c, d become four registers: register j holds value j of
// every run (a_j, b_j, c_j, d_j).
inline void transposeRuns (__m256 (&v)[4])
{
    const __m256d lowAC = _mm256_castps_pd (_mm256_permute2f128_ps (v[0], v[2], 0x20));  // a0 a1 c0 c1
    const __m256d highAC = _mm256_castps_pd (_mm256_permute2f128_ps (v[0], v[2], 0x31)); // a2 a3 c2 c3
    const __m256d lowBD = _mm256_castps_pd (_mm256_permute2f128_ps (v[1], v[3], 0x20));  // b0 b1 d0 d1
    const __m256d highBD = _mm256_castps_pd (_mm256_permute2f128_ps (v[1], v[3], 0x31)); // b2 b3 d2 d3
    v[0] = _mm256_castpd_ps (_mm256_unpacklo_pd (lowAC, lowBD));
    v[1] = _mm256_castpd_ps (_mm256_unpackhi_pd (lowAC, lowBD));
    v[2] = _mm256_castpd_ps (_mm256_unpacklo_pd (highAC, highBD));
    v[3] = _mm256_castpd_ps (_mm256_unpackhi_pd (highAC, highBD));
}

// Each quad p0..p3 holds the 4-point transform's inputs 0, 2, 1, 3. 32 values a step, all
// read before any is written, so source may be target.
template <bool inverse>
void dft4Stage (const float* source, float* target, int length)
{
    for (int64_t i = 0; i < 2 * int64_t (length); i += 64)
    {
        __m256 p[2][4];
        for (int half = 0; half < 2; ++half)
            for (int j = 0; j < 4; ++j)
                p[half][j] = _mm256_loadu_ps (source + i + 32 * half + 8 * j);
        for (int half = 0; half < 2; ++half)
        {
            transposeRuns (p[half]);
            const __m256 y[4] = { p[half][0], p[half][2], p[half][1], p[half][3] };
            __m256 x[4], quads[4];
            AvxRadix4::dft4<inverse> (y, x);
            AvxRadix4::splitQuads (x, quads);
            for (int lane = 0; lane < 4; ++lane)
                _mm256_storeu_ps (target + i + 32 * half + 8 * lane, quads[lane]);
        }
    }
}

// Each octet holds the 8-point transform's inputs 0, 4, 2, 6, 1, 5, 3, 7. Four octets a step,
// one in each register lane, read before they are written.
template <bool fused, bool inverse>
void dft8Stage (const float* source, float* target, int length)
{
    for (int64_t i = 0; i < 2 * int64_t (length); i += 64)
    {
        __m256 front[4], back[4];
        for (int octet = 0; octet < 4; ++octet)
        {
            front[octet] = _mm256_loadu_ps (source + i + 16 * octet);
            back[octet] = _mm256_loadu_ps (source + i + 16 * octet + 8);
        }
        transposeRuns (front);
        transposeRuns (back);
        const __m256 y[8] = { front[0], back[0], front[2], back[2], front[1], back[1], front[3], back[3] };
        __m256 x[8];
        AvxRadix4::dft8<fused, inverse> (y, x);
        AvxRadix4::transpose8 (x); // x[2 l], x[2 l + 1]: real and imaginary parts of octet l
        for (int octet = 0; octet < 4; ++octet)
            AvxRadix4::storeOctet (target + i + 16 * octet, { x[2 * octet], x[2 * octet + 1] });
    }
}

// A run of 32..2048 values: the first stage from source into target, then the radix-4 path's
// stages in place on target up to its own length. Returns the table position after them.
template <bool fused, bool inverse>
const float* leafSequence (const float* source, float* target, int length, const float* table, FirstStage dft4,
                           FirstStage dft8)
{
    int w, blocks;
    if (AvxRadix4::isPowerOfFour (length))
    {
        dft4 (source, target, length);
        AvxRadix4::stage16<fused, inverse> (target, table, length);
        table += 24;
        w = 16;
        blocks = length / 16;
    }
    else
    {
        dft8 (source, target, length);
        w = 8;
        blocks = length / 8;
    }
    for (; blocks > 4; blocks /= 4, w *= 4)
    {
        AvxRadix4::radix4Pass<fused, inverse> (target, table, w, blocks / 4);
        table += 6 * w;
    }
    AvxRadix4::radix4Pass<fused, inverse> (target, table, w, 1);
    return table + 6 * w;
}

// Above 2048 values the four quarters depth first, each from the table position it was given,
// then one pass joins them.
template <bool fused, bool inverse>
const float* recursive (const float* source, float* target, int length, const float* table, FirstStage dft4,
                        FirstStage dft8)
{
    if (length <= 2048)
        return leafSequence<fused, inverse> (source, target, length, table, dft4, dft8);
    const int quarter = length / 4;
    const float* next = table;
    for (int q = 0; q < 4; ++q)
        next = recursive<fused, inverse> (source + 2 * q * quarter, target + 2 * q * quarter, quarter, table, dft4, dft8);
    AvxRadix4::radix4Pass<fused, inverse> (target, next, quarter, 1);
    return next + 6 * quarter;
}

template <bool fused, bool inverse>
void tileFft (float* block, int n, const float* twiddles, float* work, int interleaveOutput, FirstStage dft4,
              FirstStage dft8)
{
    float* area = (reinterpret_cast<uintptr_t> (block) & 31u) == 0 ? block : work;
    const int quarter = n / 4;
    const float* position = twiddles;
    for (int q = 0; q < 4; ++q)
        position = recursive<fused, inverse> (block + 2 * q * quarter, area + 2 * q * quarter, quarter, twiddles, dft4, dft8);
    if (interleaveOutput == 1)
        AvxRadix4::finalPass<fused, inverse> (area, block, position, quarter);
    else
        AvxRadix4::finalPass<fused, inverse, false> (area, block, position, quarter);
}

} // namespace AvxTileFft
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
