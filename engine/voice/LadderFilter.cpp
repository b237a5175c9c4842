#include "engine/voice/LadderFilter.h"

namespace
{
// The trapezoidal integrator gain g / (1 + g) with g = tan (pi f / rate). The angle
// stays below pi / 2, so a corner at or above half the rate (a voice rendered at a
// very low rate) saturates near 1 instead of turning the stage unstable.
float integratorGain (float hz, float rate) noexcept
{
    const float angle = std::clamp (3.14159265f * hz / rate, 0.0f, 1.5f);
    const float g = std::tan (angle);
    return g / (1.0f + g);
}
} // namespace

void LadderFilter::prepare (float filterRate) noexcept
{
    rate = filterRate;
    fc = -1.0f;
    cachedEmphasis = -1.0f;
    reset();
}

void LadderFilter::reset() noexcept
{
    state = {};
}

void LadderFilter::changeCutoff (float hz) noexcept
{
    fc = hz;
    coefficients.G = integratorGain (hz, rate);
}

void LadderFilter::changeEmphasis (float emphasis) noexcept
{
    cachedEmphasis = emphasis;
    const float e = std::clamp (emphasis, 0.0f, 1.0f);

    const float shelfCorner = std::pow (10.0f, std::max (1.4572f - 5.4418f * e, 1.082f * e + 0.27973f));

    // Three pieces in dB that meet at their joins; linear in e near 0 so that no
    // emphasis means no feedback.
    float k0;
    if (e > 0.5833333f)
        k0 = std::pow (10.0f, (22.92f * e - 23.02f) * 0.05f);
    else if (e > 0.041666668f)
        k0 = std::pow (10.0f, (44.4f * e - 35.55f) * 0.05f);
    else
        k0 = std::pow (10.0f, -1.685f) * 24.0f * e;
    auto& c = coefficients;
    c.k = std::pow (10.0f, 0.875f) * k0;

    c.G74 = integratorGain (74.0f, rate);
    c.h = integratorGain (shelfCorner, rate);

    const float m = std::pow (10.0f, std::min (109.84f * e + 8.1933f, 32.467f - 23.867f * e) * 0.05f);
    c.shelfMinusOne = m - 1.0f;
    c.shelfBlend = c.shelfMinusOne * c.h + 1.0f;
}
