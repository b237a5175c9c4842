#pragma once

// cos and sin of multiples of 2*pi/f read from a quarter-wave sine table, as every table
// builder of the set-up reads them (SineTables.h). Negatives are formed as 0 - x, so no
// table entry is ever -0.

#include "InstructionSetNamespace.h"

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

} // namespace ZARN_FFT_ISA
} // namespace Quellmark::Fft
