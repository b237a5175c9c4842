#pragma once

// The lane kernel of a voice group, written once for any lane type (FloatLanes.h) and
// compiled by each code path's file with its own instruction set. Per voice-rate sample
// and lane: the cubic interpolation of the pre-gained mix to four filter sub-samples, the
// ladder filter, the soft clipper after the drive gain, the decimation back to the voice
// rate, the level follower and the amplifier. Every operation is the one a single voice
// performs in the same order, so each lane's samples are those of its voice alone.

#include "common/dsp/CatmullRom.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/VoiceGroupPass.h"

inline namespace ZARN_VOICE_ISA
{

constexpr float voiceClipInputScale = 0.35481339f; // 10^-0.45
constexpr float voiceOutputScale = 2.3173946f;     // 10^0.365

// Slope -1 at 0, approaching -1 / +1 for large positive / negative input.
template <typename T>
[[gnu::always_inline]] inline T voiceSoftClip (T v) noexcept
{
    const T magnitude = absolute (v);
    const T shaped = T (0.54163885f) * (squareRoot (magnitude * (magnitude - T (1.6924973f)) + T (1.0f)) - magnitude - T (1.0f));
    return negatedWhereNegative (shaped, v);
}

// The amplifier gain for the smoothed accent × velocity² and the envelope output: a cubic
// foot joined to a line with equal value and slope at 0.18862, curve (1) = 1.
template <typename T>
[[gnu::always_inline]] inline T voiceAmplifierGain (T accentVelocity, T envelope) noexcept
{
    const T e = (T (0.78956f) * accentVelocity + T (0.21791f)) * envelope;
    return whereLess (e, T (0.18862f), (T (11.6262f) * e - T (0.2484f)) * e * e, T (1.1472f) * e - T (0.1472f));
}

template <typename Lanes>
void runVoiceLanes (VoiceGroupPass& pass, int length) noexcept
{
    const auto& W = Quellmark::DSP::CatmullRom::quarterWeights;
    auto& st = pass.state;

    LadderFilter::State<Lanes> filter;
    for (size_t i = 0; i < 4; ++i)
        filter.s[i] = Lanes::load (st.filter[i]);
    filter.z74 = Lanes::load (st.filter[4]);
    filter.zF = Lanes::load (st.filter[5]);
    Lanes history[4], accumulators[4];
    for (size_t i = 0; i < 4; ++i)
    {
        history[i] = Lanes::load (st.history[i]);
        accumulators[i] = Lanes::load (st.accumulators[i]);
    }
    Lanes levelFollower = Lanes::load (st.levelFollower);
    const Lanes followerCoefficient = Lanes::load (st.levelFollowerCoefficient);

    for (int n = 0; n < length; ++n)
    {
        const auto& k = pass.coefficients;
        const LadderFilter::Coefficients<Lanes> c { Lanes::load (k[0][n]), Lanes::load (k[1][n]), Lanes::load (k[2][n]),
                                                    Lanes::load (k[3][n]), Lanes::load (k[4][n]), Lanes::load (k[5][n]) };
        history[3] = history[2];
        history[2] = history[1];
        history[1] = history[0];
        history[0] = Lanes::load (pass.drivenMix[n]);

        const Lanes a = Lanes::load (pass.drivePreGain[n]);
        const Lanes b = Lanes::load (pass.driveGain[n]);
        const Lanes clipGain = (Lanes (3.0f) + a) / (Lanes (4.0f) * a) * b * Lanes (voiceClipInputScale);

        // Four filter sub-samples on the cubic between x2 and x1, each filtered, clipped
        // and folded back into the decimation accumulators with the mirrored weights.
        for (size_t j = 0; j < 4; ++j)
        {
            const auto& w = W[j];
            const Lanes x = Lanes (w[0]) * history[0] + Lanes (w[1]) * history[1]
                          + Lanes (w[2]) * history[2] + Lanes (w[3]) * history[3];
            const Lanes z = voiceSoftClip (LadderFilter::step (c, filter, x) * clipGain);
            const auto& d = W[3 - j];
            for (size_t i = 0; i < 4; ++i)
                accumulators[i] = accumulators[i] + Lanes (d[i]) * z;
        }
        const Lanes y = Lanes (0.25f) * accumulators[0];
        accumulators[0] = accumulators[1];
        accumulators[1] = accumulators[2];
        accumulators[2] = accumulators[3];
        accumulators[3] = Lanes (0.0f);

        levelFollower = levelFollower + ((absolute (y) - levelFollower) * followerCoefficient + Lanes (1.0e-15f));

        const Lanes curve = voiceAmplifierGain (Lanes::load (pass.accentVelocity[n]), Lanes::load (pass.envelope[n]));
        const Lanes outputGain = (b + Lanes (16.0f)) / (Lanes (17.0f) * b) * curve;
        (outputGain * y * Lanes (voiceOutputScale)).store (pass.output[n]);
    }

    for (size_t i = 0; i < 4; ++i)
        filter.s[i].store (st.filter[i]);
    filter.z74.store (st.filter[4]);
    filter.zF.store (st.filter[5]);
    for (size_t i = 0; i < 4; ++i)
    {
        history[i].store (st.history[i]);
        accumulators[i].store (st.accumulators[i]);
    }
    levelFollower.store (st.levelFollower);
}

} // namespace ZARN_VOICE_ISA
