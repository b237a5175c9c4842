#include "fft/tables/SineTables.h"

#include "fft/Align.h"

#include <cmath>

namespace Quellmark::Fft
{

const float quarterWaveSineTable[257] = {
#include "fft/tables/QuarterWaveSineTable.inc"
};

float* buildSineTable (int order, float* out)
{
    const int64_t n = int64_t (1) << order;
    const int64_t quarter = n / 4;

    if (order <= quarterWaveSineOrder)
    {
        const int64_t step = int64_t (1) << (quarterWaveSineOrder - order);
        for (int64_t j = 0; j < quarter; ++j)
            out[j] = quarterWaveSineTable[j * step];
        out[quarter] = 1.0f;
    }
    else
    {
        // Sine up to the eighth wave, cosine of the mirrored angle above it, so that
        // every value is as accurate as the run-time library's double functions.
        const double x = 2.0 * 3.14159265358979323846 / (double) n;
        for (int64_t j = 0; j <= n / 8; ++j)
            out[j] = (float) std::sin ((double) j * x);
        for (int64_t j = n / 8 + 1; j <= quarter; ++j)
            out[j] = (float) std::cos ((double) (quarter - j) * x);
    }
    return alignUp64 (out + quarter + 1);
}

} // namespace Quellmark::Fft
