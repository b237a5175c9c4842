#pragma once

// Four trapezoidal one-pole low-pass stages with a saturating input and emphasis
// feedback. The feedback path is a 74 Hz high-pass of the output followed by a low
// shelf, scaled by the emphasis gain k. Runs at four times the voice rate.
//
// The sample step is written once for any arithmetic type (see FloatLanes.h), so a
// voice group can run several filters side by side, one per lane, with results
// bit-identical to processSample.

#include "engine/voice/FloatLanes.h"

#include <algorithm>
#include <cmath>

class LadderFilter
{
public:
    // What setCutoff and setEmphasis derive; the step reads nothing else.
    template <typename T>
    struct Coefficients
    {
        T G { 0.0f };
        T G74 { 0.0f };
        T h { 0.0f };
        T shelfBlend { 1.0f };    // (m - 1) h + 1
        T shelfMinusOne { 0.0f }; // m - 1
        T k { 0.0f };
    };

    template <typename T>
    struct State
    {
        T s[4] {};
        T z74 { 0.0f };
        T zF { 0.0f };
    };

    // Clears the states and forgets the cached cutoff and emphasis, so the next
    // set calls recompute every coefficient for the new rate.
    void prepare (float filterRate) noexcept;
    void reset() noexcept;

    // Each recomputes its coefficients only when the value differs from the last one.
    void setCutoff (float hz) noexcept
    {
        if (hz != fc)
            changeCutoff (hz);
    }
    void setEmphasis (float emphasis) noexcept
    {
        if (emphasis != cachedEmphasis)
            changeEmphasis (emphasis);
    }

    float getCutoff() const noexcept { return fc; }
    float getRate() const noexcept { return rate; }
    // The emphasis of the coefficients (-1 before the first setEmphasis).
    float getEmphasis() const noexcept { return cachedEmphasis; }

    float processSample (float x) noexcept { return step (coefficients, state, x); }

    const Coefficients<float>& getCoefficients() const noexcept { return coefficients; }
    State<float>& getState() noexcept { return state; }
    const State<float>& getState() const noexcept { return state; }

    // Always inlined, so that a loop of steps keeps the state in registers.
    template <typename T>
    [[gnu::always_inline]] static T step (const Coefficients<T>& c, State<T>& z, T x) noexcept
    {
        const T S = ((c.G * z.s[0] + z.s[1]) * c.G + z.s[2]) * c.G + z.s[3];
        const T f = c.k * ((S * (T (1.0f) - c.G74) - z.z74) * c.shelfBlend + c.shelfMinusOne * z.zF);
        const T u = x - f;

        // Saturating input: about u for small u, approaching ±1. Inputs far beyond the
        // knee give ±1 to float precision; the bound keeps E² finite.
        const T au = minimum (absolute (u), T (1.0e6f));
        const T E = au + T (1.0f);
        const T magnitude = T (2.0f) * au / (E + squareRoot (E * E - T (2.0f * 1.8408941f) * au));
        T y = negatedWhereNegative (magnitude, u);

        const T twoG = T (2.0f) * c.G;
        for (T& s : z.s)
        {
            const T o = c.G * y + s;
            s = s + twoG * (y - o);
            y = o;
        }

        const T w = c.G74 * y + z.z74;
        const T hp = y - w;
        z.z74 = z.z74 + T (2.0f) * c.G74 * (y - w);
        z.zF = z.zF + T (2.0f) * c.h * (hp - (c.h * hp + z.zF));
        return y;
    }

private:
    void changeCutoff (float hz) noexcept;
    void changeEmphasis (float emphasis) noexcept;

    float fc = -1.0f;
    float cachedEmphasis = -1.0f;
    float rate = 4.0f;
    Coefficients<float> coefficients;
    State<float> state;
};
