#pragma once

// cos and sin of multiples of 2*pi/f read from a quarter-wave sine table, as every table
// builder of the set-up reads them (SineTables.h). Negatives are formed as 0 - x, so no
// table entry is ever -0.

#include "fft/InstructionSetNamespace.h"

#include <cstdint>

namespace Quellmark::Fft
{
inline namespace ZARN_FFT_ISA
{

struct CosSin
{
    float cos, sin;
};

// cos and sin of 2*pi*a/f for 0 <= a < 3f/4, where sine[step * k] = sin(2*pi*k/f) and
// quarter = f/4.
inline CosSin unitRoot (const float* sine, int64_t step, int64_t quarter, int64_t a)
{
    if (a <= quarter)
        return { sine[step * (quarter - a)], sine[step * a] };
    if (a <= 2 * quarter)
        return { 0.0f - sine[step * (a - quarter)], sine[step * (2 * quarter - a)] };
    return { 0.0f - sine[step * (3 * quarter - a)], 0.0f - sine[step * (a - 2 * quarter)] };
}

// The same roots for a table of length L read from a sine table of order b, with the step
// e = 2^(b - log2 L); the vector classes' builders want cos and -sin.
struct UnitRoot
{
    float cos, minusSin;
};

struct SteppedQuarterWave
{
    const float* sine;
    int64_t step;    // e
    int64_t quarter; // L/4

    SteppedQuarterWave (const float* sineTable, int sineOrder, int lengthOrder)
        : sine (sineTable), step (int64_t (1) << (sineOrder - lengthOrder)), quarter (int64_t (1) << (lengthOrder - 2))
    {
    }

    float at (int64_t index) const { return sine[index * step]; }

    UnitRoot root (int64_t a) const
    {
        const auto r = unitRoot (sine, step, quarter, a);
        return { r.cos, 0.0f - r.sin };
    }
};

} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
