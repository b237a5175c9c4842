#include "SplitTables.h"

#include "Align.h"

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

    template <typename Entry>
    float* buildOneTable (int order, const float* sine, int sineOrder, float* out, Entry entry)
    {
        const int64_t n = int64_t (1) << order;
        const QuarterWave wave { sine, int64_t (1) << (sineOrder - order), n / 4 };
        // Lane order of a group: k+1, k, k+3, k+2 for k = 4g+1.
        constexpr int laneOffset[4] = { 1, 0, 3, 2 };
        float* group = out;
        for (int64_t g = 0; g < n / 16; ++g, group += 8)
            for (int lane = 0; lane < 4; ++lane)
                entry (wave, 4 * g + 1 + laneOffset[lane], group[lane], group[4 + lane]);
        return alignUp64 (out + n / 2);
    }
} // namespace

float* buildSplitTwiddlesForward (int order, const float* sine, int sineOrder, float* out)
{
    return buildOneTable (order, sine, sineOrder, out, [] (const QuarterWave& wave, int64_t k, float& first, float& second) {
        first = 0.5f * wave.cosOf (k);
        second = (float) (0.5 - 0.5 * (double) wave.sinOf (k));
    });
}

float* buildSplitTwiddlesInverse (int order, const float* sine, int sineOrder, float* out)
{
    return buildOneTable (order, sine, sineOrder, out, [] (const QuarterWave& wave, int64_t k, float& first, float& second) {
        first = wave.cosOf (k);
        second = 0.0f - wave.sinOf (k);
    });
}

} // namespace Quellmark::Fft
