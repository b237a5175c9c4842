#pragma once

// Four trapezoidal one-pole low-pass stages with a saturating input and emphasis
// feedback. The feedback path is a 74 Hz high-pass of the output followed by a low
// shelf, scaled by the emphasis gain k. Runs at four times the voice rate.

#include <algorithm>
#include <cmath>

class LadderFilter
{
public:
    // Clears the states and forgets the cached cutoff and emphasis, so the next
    // set calls recompute every coefficient for the new rate.
    void prepare (float filterRate) noexcept;
    void reset() noexcept;

    void setCutoff (float hz) noexcept;
    void setEmphasis (float emphasis) noexcept;

    float getCutoff() const noexcept { return fc; }

    float processSample (float x) noexcept
    {
        const float S = ((G * s[0] + s[1]) * G + s[2]) * G + s[3];
        const float f = k * ((S * (1.0f - G74) - z74) * shelfBlend + shelfMinusOne * zF);
        const float u = x - f;

        // Saturating input: about u for small u, approaching ±1. Inputs far beyond the
        // knee give ±1 to float precision; the bound keeps E² finite.
        const float au = std::min (std::abs (u), 1.0e6f);
        const float E = au + 1.0f;
        const float magnitude = 2.0f * au / (E + std::sqrt (E * E - 2.0f * 1.8408941f * au));
        float y = u < 0.0f ? -magnitude : magnitude;

        for (float& state : s)
        {
            const float o = G * y + state;
            state += 2.0f * G * (y - o);
            y = o;
        }

        const float w = G74 * y + z74;
        const float hp = y - w;
        z74 += 2.0f * G74 * (y - w);
        zF += 2.0f * h * (hp - (h * hp + zF));
        return y;
    }

private:
    float fc = -1.0f;
    float cachedEmphasis = -1.0f;
    float rate = 4.0f;
    float G = 0.0f;
    float G74 = 0.0f;
    float h = 0.0f;
    float shelfBlend = 1.0f;    // (m - 1) h + 1
    float shelfMinusOne = 0.0f; // m - 1
    float k = 0.0f;
    float s[4] {};
    float z74 = 0.0f;
    float zF = 0.0f;
};
