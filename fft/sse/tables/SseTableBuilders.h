#pragma once

// The bodies of the SSSE3, SSE4.1 and Atom table builders (SseTables.h). Each instruction set
// keeps its own copy (InstructionSetNamespace.h).

#include "fft/Align.h"
#include "fft/InstructionSetNamespace.h"
#include "fft/tables/QuarterWave.h"
#include "fft/tables/SineTables.h"

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{
namespace SseTables
{

using QuarterWave = SteppedQuarterWave;

// Orders up to 10 copy the static table (only asked for outside the set-up); `gatherFour`
// copies four entries a store, with the same values.
template <bool gatherFour>
inline float* sineTable (int order, float* out)
{
    const int64_t n = int64_t (1) << order;
    const int64_t quarter = n / 4;
    if (order <= quarterWaveSineOrder)
    {
        const int64_t step = int64_t (1) << (quarterWaveSineOrder - order);
        const float* from = quarterWaveSineTable;
        int64_t j = 0;
        if constexpr (gatherFour)
            for (; j + 4 <= quarter; j += 4)
                _mm_storeu_ps (out + j, _mm_setr_ps (from[j * step], from[(j + 1) * step], from[(j + 2) * step],
                                                     from[(j + 3) * step]));
        for (; j < quarter; ++j)
            out[j] = from[j * step];
        out[quarter] = 1.0f;
    }
    else
    {
        // Sine up to the eighth wave, cosine of the mirrored angle above it.
        const double x = 6.283185307179586 / (double) n;
        for (int64_t j = 0; j <= n / 8; ++j)
            out[j] = (float) std::sin ((double) j * x);
        for (int64_t j = n / 8 + 1; j <= quarter; ++j)
            out[j] = (float) std::cos ((double) (quarter - j) * x);
    }
    return alignUp64 (out + quarter + 1);
}

// The two arrangements of per-k entries (first field, second field) of the split tables.
// Each writes the entries of k = 1..count and returns the end.
struct PairSwapped
{
    template <typename Entry>
    static float* write (int64_t count, float* out, Entry entry)
    {
        for (int64_t p = 0; p < count / 2; ++p)
        {
            entry (2 * p + 2, out[4 * p], out[4 * p + 1]);
            entry (2 * p + 1, out[4 * p + 2], out[4 * p + 3]);
        }
        return out + 2 * count;
    }
};

struct PlanarGroups
{
    template <typename Entry>
    static float* write (int64_t count, float* out, Entry entry)
    {
        constexpr int laneOffset[4] = { 1, 0, 3, 2 };
        for (int64_t g = 0; g < count / 4; ++g, out += 8)
            for (int lane = 0; lane < 4; ++lane)
                entry (4 * g + 1 + laneOffset[lane], out[lane], out[4 + lane]);
        return out;
    }
};

// W_N^m for 0 <= m <= N/4.
inline void writeRoot (const QuarterWave& wave, int64_t m, float& re, float& im)
{
    re = wave.at (wave.quarter - m);
    im = 0.0f - wave.at (m);
}

// 1024 fine entries W_N^m in the class's arrangement, then N/4096 coarse entries W_N^(1024 t)
// as plain pairs; the same in both directions.
template <class Arrangement>
inline float* twoLevelSplitTable (int order, const QuarterWave& wave, float* out)
{
    float* coarse = Arrangement::write (1024, out, [&wave] (int64_t m, float& re, float& im) { writeRoot (wave, m, re, im); });
    const int64_t blocks = (int64_t (1) << order) / 4096;
    for (int64_t t = 0; t < blocks; ++t)
        writeRoot (wave, 1024 * t, coarse[2 * t], coarse[2 * t + 1]);
    return alignUp64 (coarse + 2 * blocks);
}

template <class Arrangement, int firstTwoLevelOrder>
inline float* splitTwiddlesForward (int order, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, order);
    if (order >= firstTwoLevelOrder)
        return twoLevelSplitTable<Arrangement> (order, wave, out);
    return alignUp64 (Arrangement::write (wave.quarter, out, [&wave] (int64_t k, float& first, float& second) {
        first = 0.5f * wave.at (wave.quarter - k);
        second = (float) (0.5 - 0.5 * (double) wave.at (k));
    }));
}

template <class Arrangement, int firstTwoLevelOrder>
inline float* splitTwiddlesInverse (int order, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, order);
    if (order >= firstTwoLevelOrder)
        return twoLevelSplitTable<Arrangement> (order, wave, out);
    return alignUp64 (Arrangement::write (wave.quarter, out, [&wave] (int64_t k, float& re, float& im) {
        writeRoot (wave, k, re, im);
    }));
}

// A reversed counter runs alongside i: take the top bit, carry downwards.
inline int32_t* bitReversalTable (int h, int32_t* out)
{
    if (h < 2)
        return out;
    const int32_t count = int32_t (1) << (h - 2);
    int32_t reversed = 0;
    out[0] = 0;
    for (int32_t i = 1; i < count; ++i)
    {
        int32_t bit = count >> 1;
        while (bit <= reversed)
        {
            reversed -= bit;
            bit >>= 1;
        }
        reversed += bit;
        out[i] = 2 * reversed;
    }
    out[count] = 0;
    return alignUp64 (out + count + 1);
}

// The stage of length L = 2^l: groups of four j, six runs of four floats each.
inline float* writeRadix4Stage (int l, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, l);
    for (int64_t j0 = 0; j0 < wave.quarter; j0 += 4, out += 24)
        for (int64_t lane = 0; lane < 4; ++lane)
            for (int64_t multiple = 1; multiple <= 3; ++multiple)
            {
                const auto root = wave.root (multiple * (j0 + lane));
                out[8 * (multiple - 1) + lane] = root.cos;
                out[8 * (multiple - 1) + 4 + lane] = root.minusSin;
            }
    return out;
}

// The closing radix-2 stage of 2^k points: groups of four j < 2^k/2, cos then -sin.
inline float* writeRadix2Block (int k, const float* sine, int sineOrder, float* out)
{
    const QuarterWave wave (sine, sineOrder, k);
    for (int64_t j0 = 0; j0 < 2 * wave.quarter; j0 += 4, out += 8)
        for (int64_t lane = 0; lane < 4; ++lane)
        {
            const auto root = wave.root (j0 + lane);
            out[lane] = root.cos;
            out[4 + lane] = root.minusSin;
        }
    return out;
}

inline float* radix4Twiddles (int k, const float* sine, int sineOrder, float* out)
{
    float* stage = out;
    for (int l = 4; l <= k; l += 2)
        stage = writeRadix4Stage (l, sine, sineOrder, stage);
    if (k % 2 != 0 && k >= 3)
        writeRadix2Block (k, sine, sineOrder, stage);
    return alignUp64 (out + 2 * (int64_t (1) << k));
}

} // namespace SseTables
} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
