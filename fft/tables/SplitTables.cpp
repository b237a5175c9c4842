/*
 * Builds the split-step twiddle tables for a length of order N from a quarter-wave sine table,
 * each returning the next 64-byte boundary after it. Below firstTwoLevelSplitOrder each direction
 * gets N/4 entries in groups of four. The inverse stores plain cos and -sin; the forward stores
 * the halved cosine and 0.5 - 0.5 sin. From that order on, both directions share a two-level table
 * of 1024 fine rotations followed by one coarse rotation per 1024 steps.
 */
#include "fft/tables/SplitTables.h"

#include "fft/Align.h"

#include <cstdint>

namespace Quellmark::Fft
{
namespace
{
    // cos and sin of 2 pi k/N for 0 <= k <= N/4, read from a quarter-wave table.
    struct QuarterWave
    {
        const float* sine;
        int64_t step;    // table entries per k
        int64_t quarter; // N/4

        float sinOf (int64_t k) const { return sine[step * k]; }
        float cosOf (int64_t k) const { return sine[step * (quarter - k)]; }
    };

    QuarterWave quarterWaveOf (int order, const float* sine, int sineOrder)
    {
        return { sine, int64_t (1) << (sineOrder - order), (int64_t (1) << order) / 4 };
    }

    // Entries k = 1..count in groups of four, lanes k+1, k, k+3, k+2 for k = 4g+1.
    template <typename Entry>
    float* writeGroups (const QuarterWave& wave, int64_t count, float* out, Entry entry)
    {
        // Lanes hold k = 4g+2, 4g+1, 4g+4 and 4g+3, so group 0 holds k 2, 1, 4, 3; the four first
        // values come before the four second values.
        constexpr int laneOffset[4] = { 1, 0, 3, 2 };
        for (int64_t g = 0; g < count / 4; ++g, out += 8)
            for (int lane = 0; lane < 4; ++lane)
                entry (wave, 4 * g + 1 + laneOffset[lane], out[lane], out[4 + lane]);
        return out;
    }

    void plainTwiddle (const QuarterWave& wave, int64_t k, float& first, float& second)
    {
        first = wave.cosOf (k);
        second = 0.0f - wave.sinOf (k);
    }

    float* buildTwoLevelTable (int order, const float* sine, int sineOrder, float* out)
    {
        const auto wave = quarterWaveOf (order, sine, sineOrder);
        constexpr int64_t blockLength = 1024;
        float* rotation = writeGroups (wave, blockLength, out, plainTwiddle);
        // E.g. order 14: N/4 = 4096, giving 4 coarse pairs for k = 0, 1024, 2048 and 3072.
        const int64_t blocks = wave.quarter / blockLength; // N/4096
        for (int64_t m = 0; m < blocks; ++m, rotation += 2)
            plainTwiddle (wave, blockLength * m, rotation[0], rotation[1]);
        return alignUp64 (rotation);
    }

    bool isTwoLevel (int order) { return order >= firstTwoLevelSplitOrder; }
} // namespace

float* buildSplitTwiddlesForward (int order, const float* sine, int sineOrder, float* out)
{
    if (isTwoLevel (order))
        return buildTwoLevelTable (order, sine, sineOrder, out);
    const auto wave = quarterWaveOf (order, sine, sineOrder);
    return alignUp64 (writeGroups (wave, wave.quarter, out, [] (const QuarterWave& w, int64_t k, float& first, float& second) {
        first = 0.5f * w.cosOf (k);
        // Formed in double and rounded to float once.
        second = (float) (0.5 - 0.5 * (double) w.sinOf (k));
    }));
}

float* buildSplitTwiddlesInverse (int order, const float* sine, int sineOrder, float* out)
{
    if (isTwoLevel (order))
        return buildTwoLevelTable (order, sine, sineOrder, out);
    const auto wave = quarterWaveOf (order, sine, sineOrder);
    return alignUp64 (writeGroups (wave, wave.quarter, out, plainTwiddle));
}

} // namespace Quellmark::Fft
