#pragma once

// Catmull-Rom cubic weights, shared by the wavetable read, the voice's four-times
// filter oversampling and the oversampling stage's resamplers.
//
// For a fraction t in [0, 1) between the samples s[-1] and s[0] of the sequence
// ..., s[-2], s[-1], s[0], s[1], the curve is
//   w2(t) s[1] + w1(t) s[0] + w0(t) s[-1] + wm1(t) s[-2]
// with w0(0) = 1 (the curve starts at s[-1]) and w1(1) = 1 (it ends at s[0]).

#include <array>
#include <cstddef>

namespace Quellmark::DSP::CatmullRom
{

// Rows w2, w1, w0, wm1; each row holds the cubic, quadratic, linear and constant
// coefficient of its weight polynomial.
inline constexpr float coefficients[16] = {
     0.5f, -0.5f,  0.0f, 0.0f,
    -1.5f,  2.0f,  0.5f, 0.0f,
     1.5f, -2.5f,  0.0f, 1.0f,
    -0.5f,  1.0f, -0.5f, 0.0f,
};

using Weights = std::array<float, 4>; // w2, w1, w0, wm1

constexpr Weights weights (float t) noexcept
{
    Weights w {};
    for (int row = 0; row < 4; ++row)
    {
        const float* c = coefficients + 4 * row;
        w[(std::size_t) row] = ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
    }
    return w;
}

// The weights at t = j / 4, j = 0..3: the voice's interpolation into, and
// decimation out of, its filter running at four times the voice rate.
inline constexpr std::array<Weights, 4> quarterWeights {
    weights (0.0f), weights (0.25f), weights (0.5f), weights (0.75f)
};

} // namespace Quellmark::DSP::CatmullRom
