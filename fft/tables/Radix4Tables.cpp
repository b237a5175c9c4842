#include "fft/tables/Radix4Tables.h"

#include "fft/Align.h"
#include "fft/tables/QuarterWave.h"

namespace Quellmark::Fft
{

int32_t* buildBitReversalTable (int h, int32_t* out)
{
    if (h < 2)
        return out;

    const int32_t count = int32_t (1) << (h - 2);
    int32_t reversed = 0;
    out[0] = 0;
    for (int32_t i = 1; i < count; ++i)
    {
        // Add one at the top bit and carry downwards.
        int32_t bit = count >> 1;
        while ((reversed & bit) != 0)
        {
            reversed &= ~bit;
            bit >>= 1;
        }
        reversed |= bit;
        out[i] = 2 * reversed;
    }
    out[count] = 0;
    return alignUp64 (out + count + 1);
}

namespace
{
// One pass block of f = 2^fOrder: f/16 entries of (cos, -sin) of k, 2k, 3k, four k per group.
float* writeTwiddleBlock (int fOrder, const float* sine, int sineOrder, float* out)
{
    const int64_t quarter = int64_t (1) << (fOrder - 2);
    const int64_t step = int64_t (1) << (sineOrder - fOrder);
    for (int64_t k0 = 0; k0 < quarter; k0 += 4, out += 24)
        for (int lane = 0; lane < 4; ++lane)
            for (int m = 1; m <= 3; ++m)
            {
                const auto root = unitRoot (sine, step, quarter, m * (k0 + lane));
                out[8 * (m - 1) + lane] = root.cos;
                out[8 * (m - 1) + 4 + lane] = 0.0f - root.sin;
            }
    return out;
}
} // namespace

float* buildRadix4Twiddles (int h, const float* sine, int sineOrder, float* out)
{
    float* const end = alignUp64 (out + 2 * (int64_t (1) << h));
    if (h <= 3)
        return end;

    // The first block serves the first pass that uses twiddles: f = 16 for even h, 32 for odd h.
    float* block = out;
    for (int fOrder = (h % 2 == 0) ? 4 : 5; fOrder <= h; fOrder += 2)
        block = writeTwiddleBlock (fOrder, sine, sineOrder, block);
    return end;
}

} // namespace Quellmark::Fft
