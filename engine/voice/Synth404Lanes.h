#pragma once

// The render of one voice group, written once and compiled by each code path's file
// (VoiceLaneKernels_*.cpp) with its own instruction set: Synth404::renderLanes and the
// group's front end, Synth404::FrontLanes. Their InstructionSet argument is a type of the
// including file's lane namespace (VoiceInstructionSet.h), so every path keeps its own
// instances; the helpers below live in that namespace for the same reason.
//
// A render call runs in passes of VoiceGroupPass::passLength samples. The group's front
// end first computes, sample by sample, everything up to each voice's filter: the filter's
// next input at the voice rate, its coefficients and the values the gains after it are made
// of (FrontLanes). Every voice's values sit in a lane of their own, so each step runs for
// all voices at once in vector registers (float and double lanes of the code path's
// instruction set). What is rare or needs a library call runs lane by lane on the voice
// itself, and only where it is needed: a new oscillator table, a new emphasis, a moving
// smoother, the noise register, and the exp2 and tan of a changed pitch or cutoff. The
// path's lane kernel (VoiceLaneKernel.h) then runs the rest for all voices of the group
// side by side in vector lanes: interpolation, ladder filter, clipper, decimation and
// amplifier. The filter is a serial recursion whose latency bounds a lone voice, while
// independent voices fill the same cycles. Every value is computed by the same operations
// in the same order as one sample-by-sample loop of one voice would (no contraction into
// fused multiply-add on any path), so the output depends neither on how voices are grouped
// nor on the code path.

#include "engine/voice/DoubleLanes.h"
#include "engine/voice/Synth404.h"
#include "engine/voice/VoiceLaneKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

inline namespace ZARN_VOICE_ISA
{
namespace VoiceFront
{
// Glide pitches beyond this many semitones are inaudible; the bound keeps every
// frequency derived from a pitch finite, whatever tune, bend or note say.
constexpr double pitchLimit = 1000.0;

inline float pitchToHz (float pitch) noexcept
{
    return 440.0f * std::exp2 ((pitch - 69.0f) * 0.083333336f);
}

// The pulse's phase after a step: above 1 it wraps by one period, and by whole periods
// beyond that.
inline float wrapPulsePhase (float phase) noexcept
{
    if (phase > 1.0f)
    {
        phase -= 1.0f;
        if (phase > 1.0f)
            phase -= std::floor (phase);
    }
    return phase;
}

// 24 steps of the shift register, each shifting left by one and feeding in the exclusive
// or of bits 31, 29, 18 and 7. The eight bits fed in by eight steps depend on the state
// before them only (the lowest tap, bit 7, reaches the first of them after eight steps),
// so eight steps are one shift by eight: bit 7 - k of the taps' sum is step k's bit.
inline float nextNoiseSample (std::uint32_t& state) noexcept
{
    for (int eightSteps = 0; eightSteps < 3; ++eightSteps)
    {
        const std::uint32_t fed = ((state >> 24) ^ (state >> 22) ^ (state >> 11) ^ state) & 0xFFu;
        state = (state << 8) | fed;
    }
    // 2^-23 × (1 + 2^-23): the float just above 2^-23.
    return (float) (state & 0xFFFFFFu) * 1.1920930376163597e-07f - 1.0f;
}

// The cutoff's pitch-to-frequency conversion is clamped at 16 kHz. From this pitch on,
// 440 × 2^((pitch - 69) / 12) exceeds 16033 Hz, far more than the conversion's rounding
// error above the clamp, so the clamp holds without the conversion.
constexpr float cutoffClampPitch = 131.25f;
constexpr float cutoffClampHz = 16000.0f;

inline float cutoffHz (float pitch) noexcept
{
    if (pitch >= cutoffClampPitch)
        return cutoffClampHz;
    return std::min (pitchToHz (pitch), cutoffClampHz);
}
} // namespace VoiceFront
} // namespace ZARN_VOICE_ISA

// The front end's values of a group's voices, lane by lane, gathered before the first pass
// and handed back after the last. Unused lanes hold a silent voice: no gain, no change.
template <int numLanes, class InstructionSet>
struct Synth404::FrontLanes
{
    static constexpr size_t N = (size_t) numLanes;
    template <typename T>
    using Lanes = std::array<T, N>;
    using Floats = FloatLanesOf<numLanes>;
    using Doubles = DoubleLanesOf<numLanes>;

    void gather (Synth404* const* group, int count) noexcept;
    void scatter() const noexcept;
    void renderSample (VoiceGroupPass& pass, int n) noexcept;

private:
    void gatherVoice (size_t l, Synth404& voice) noexcept;
    void gatherSilence (size_t l, const Synth404& model) noexcept;
    void tickRampingSmoothers() noexcept;
    void stepEnvelopes() noexcept;
    void stepPitches() noexcept;
    void changeOscillatorPitches (Floats P) noexcept;
    void changeTable (size_t l) noexcept;
    void takeTable (size_t l, const WavetableOscillator& source) noexcept;
    void readSaws() noexcept;
    void readTables() noexcept;
    void stepPulses() noexcept;
    void readNoise() noexcept;
    void stepCutoffs() noexcept;
    void changeCutoffs (Floats cutoffPitch) noexcept;
    void changeEmphasis (size_t l) noexcept;
    void store (VoiceGroupPass& pass, int n) const noexcept;

    Synth404* voices[N] {};
    int used = 0;
    std::uint32_t ramping = 0; // lanes whose smoother is moving
    // Whether a lane's source sounds or may start to within the call (its gain or target is not 0).
    bool anySaw = false, anyPulse = false, anyNoise = false;

    alignas (64) float smoothed[ParameterSmoother::numValues][N] {};
    float value (ParameterSmoother::Index index, size_t l) const noexcept { return smoothed[index][l]; }

    alignas (64) Lanes<double> env {}, attackCoefficient {}, decayCoefficient {}, releaseCoefficient {}, sustainTarget {};
    alignas (64) Lanes<double> stage {}; // the Stage values

    alignas (64) Lanes<float> lfo1Phase {}, lfo1Increment {}, lfo2Phase {}, lfo2Increment {}, lfo1 {}, lfo2 {};

    alignas (64) Lanes<double> glidePitch {}, glideTarget {}, glideCoefficient {};
    alignas (64) Lanes<float> pitch {}, oscillatorPitch {}, lastOscillatorPitch {}, pitchFrequency {};
    alignas (64) Lanes<float> fm {}; // 1 where FM, else 0
    alignas (64) Lanes<float> pwm {}; // 1 where PWM, else 0

    alignas (64) Lanes<float> active {}, sampleRate {}, filterRate {}; // active: 1 in used lanes, else 0
    alignas (64) Lanes<float> oscillatorPhase {}, oscillatorIncrement {}, oscillatorFrequency {}, tableLength {}, saw {};
    // The increments (lowest, highest] that keep the table.
    alignas (64) Lanes<float> lowestIncrement {}, highestIncrement {};
    Lanes<const float*> tableSamples {};
    alignas (64) Lanes<int> tableMask {};

    alignas (64) Lanes<float> pulsePhase {}, pulseIncrement {}, risingHalfWidth {}, fallingHalfWidth {}, pulse {}, noise {};

    alignas (64) Lanes<float> keyTracking {}, lastCutoffPitch {}, cutoffFrequency {}, cachedEmphasis {}, envelope {}, mix {};
    alignas (64) float coefficients[6][N] {};
};

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::gather (Synth404* const* group, int count) noexcept
{
    used = count;
    for (size_t l = 0; l < N; ++l)
        if ((int) l < count)
            gatherVoice (l, *group[l]);
        else
            gatherSilence (l, *group[0]);
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::gatherVoice (size_t l, Synth404& v) noexcept
{
    voices[l] = &v;
    if (v.smoother.isMoving())
        ramping |= 1u << l;
    for (int k = 0; k < ParameterSmoother::numValues; ++k)
        smoothed[k][l] = v.smoother[k];
    const auto sounds = [&] (ParameterSmoother::Index gain) { return v.smoother.getTarget (gain) != 0.0f || value (gain, l) != 0.0f; };
    anySaw = anySaw || sounds (ParameterSmoother::sawGain);
    anyPulse = anyPulse || sounds (ParameterSmoother::pulseGain);
    anyNoise = anyNoise || sounds (ParameterSmoother::noiseGain);

    const auto& s = v.settings;
    env[l] = v.env;
    stage[l] = v.stage;
    attackCoefficient[l] = s.attackCoefficient;
    decayCoefficient[l] = s.decayCoefficient;
    releaseCoefficient[l] = v.quick ? v.quickReleaseCoefficient : s.releaseCoefficient;
    sustainTarget[l] = s.sustainTarget;

    if (v.sound != nullptr)
    {
        lfo1Phase[l] = v.sound->getLfoPhase (false);
        lfo1Increment[l] = v.sound->getLfoIncrement (false);
        lfo2Phase[l] = v.sound->getLfoPhase (true);
        lfo2Increment[l] = v.sound->getLfoIncrement (true);
    }
    else
    {
        lfo1Phase[l] = lfo2Phase[l] = 0.5f;
        lfo1Increment[l] = lfo2Increment[l] = 0.0f;
    }

    glidePitch[l] = v.glidePitch;
    glideTarget[l] = 2.0 * v.readBend() + v.targetNote + s.tune;
    glideCoefficient[l] = s.glideCoefficient;
    fm[l] = s.modulationMode == tOscillatorModulationMode::FM ? 1.0f : 0.0f;
    pwm[l] = s.modulationMode == tOscillatorModulationMode::PWM ? 1.0f : 0.0f;
    // NaN never equals a pitch, so the first sample computes the frequencies.
    lastOscillatorPitch[l] = std::numeric_limits<float>::quiet_NaN();
    lastCutoffPitch[l] = std::numeric_limits<float>::quiet_NaN();
    pulseIncrement[l] = 0.0f;
    risingHalfWidth[l] = fallingHalfWidth[l] = 1.0e-10f;

    active[l] = 1.0f;
    sampleRate[l] = v.sampleRate;
    filterRate[l] = v.filter.getRate();
    oscillatorPhase[l] = v.oscillator.getPhase();
    oscillatorIncrement[l] = v.oscillator.getPhaseIncrement();
    oscillatorFrequency[l] = v.oscillator.getFrequency();
    takeTable (l, v.oscillator);
    pulsePhase[l] = v.pulsePhase;

    keyTracking[l] = s.keyTracking;
    cutoffFrequency[l] = v.filter.getCutoff();
    cachedEmphasis[l] = v.filter.getEmphasis();
    const auto& c = v.filter.getCoefficients();
    coefficients[0][l] = c.G;
    coefficients[1][l] = c.G74;
    coefficients[2][l] = c.h;
    coefficients[3][l] = c.shelfBlend;
    coefficients[4][l] = c.shelfMinusOne;
    coefficients[5][l] = c.k;
}

// Zero gains and coefficients, unity drive, nothing that moves: the lane's filter input
// stays at the mix's tiny offset and nothing reaches the voices.
template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::gatherSilence (size_t l, const Synth404& model) noexcept
{
    voices[l] = nullptr;
    smoothed[ParameterSmoother::drivePreGain][l] = 1.0f;
    smoothed[ParameterSmoother::driveGain][l] = 1.0f;
    stage[l] = releaseStage;
    // A pitch that the glide's offset of 1e-15 cannot move, and the cutoff pitch it gives
    // without tracking.
    glidePitch[l] = glideTarget[l] = 64.0;
    lastOscillatorPitch[l] = 64.0f;
    lastCutoffPitch[l] = 0.0f;
    lfo1Phase[l] = lfo2Phase[l] = 0.5f;
    risingHalfWidth[l] = fallingHalfWidth[l] = 1.0e-10f;
    sampleRate[l] = model.sampleRate;
    filterRate[l] = model.filter.getRate();
    takeTable (l, model.oscillator);
    lowestIncrement[l] = -std::numeric_limits<float>::infinity();
    highestIncrement[l] = std::numeric_limits<float>::infinity();
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::scatter() const noexcept
{
    for (size_t l = 0; l < (size_t) used; ++l)
    {
        auto& v = *voices[l];
        v.env = env[l];
        v.stage = (int) stage[l];
        v.glidePitch = glidePitch[l];
        v.oscillator.setFrequency (oscillatorFrequency[l], sampleRate[l]);
        v.oscillator.setPhase (oscillatorPhase[l]);
        v.filter.setCutoff (cutoffFrequency[l]);
        v.pulsePhase = pulsePhase[l];
    }
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::renderSample (VoiceGroupPass& pass, int n) noexcept
{
    if (ramping != 0)
        tickRampingSmoothers();
    stepEnvelopes();
    stepPitches();
    readSaws();
    stepPulses();
    if (anyNoise)
        readNoise();
    stepCutoffs();
    store (pass, n);
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::tickRampingSmoothers() noexcept
{
    for (size_t l = 0; l < N; ++l)
    {
        if ((ramping & (1u << l)) == 0)
            continue;
        auto& voiceSmoother = voices[l]->smoother;
        voiceSmoother.tick();
        for (int k = 0; k < ParameterSmoother::numValues; ++k)
            smoothed[k][l] = voiceSmoother[k];
        if (! voiceSmoother.isMoving())
            ramping &= ~(1u << l);
    }
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::stepEnvelopes() noexcept
{
    // Attack and decay approach a target, the release approaches 0.
    const Doubles now = Doubles::load (stage.data());
    const Doubles attack ((double) attackStage);
    const Doubles target = whereEqual (now, attack, Doubles (1.468), Doubles::load (sustainTarget.data()));
    const Doubles coefficient = whereEqual (now, attack, Doubles::load (attackCoefficient.data()), Doubles::load (decayCoefficient.data()));
    const Doubles e = Doubles::load (env.data());
    const Doubles approached = e + ((target - e) * coefficient + Doubles (1.0e-15));
    const Doubles released = e - (e * Doubles::load (releaseCoefficient.data()) - Doubles (1.0e-15));
    const Doubles next = whereLess (now, Doubles ((double) releaseStage), approached, released);
    next.store (env.data());
    const Doubles decay ((double) decayStage);
    whereEqual (now, attack, whereLessOrEqual (Doubles (1.0), next, decay, attack), now).store (stage.data());

    const Floats level = (next - Doubles (0.1)).toFloats();
    whereLess (level, Floats (0.0f), Floats (0.0f), level).store (envelope.data());
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::stepPitches() noexcept
{
    using S = ParameterSmoother;
    const Floats phase1 = Floats::load (lfo1Phase.data()) + Floats::load (lfo1Increment.data());
    const Floats phase2 = Floats::load (lfo2Phase.data()) + Floats::load (lfo2Increment.data());
    phase1.store (lfo1Phase.data());
    phase2.store (lfo2Phase.data());
    if (anyLess (Floats (1.0f), phase1) || anyLess (phase1, Floats (-1.0f)) || anyLess (Floats (1.0f), phase2) || anyLess (phase2, Floats (-1.0f)))
        for (size_t l = 0; l < N; ++l)
        {
            lfo1Phase[l] = wrapLfoPhase (lfo1Phase[l]);
            lfo2Phase[l] = wrapLfoPhase (lfo2Phase[l]);
        }
    const Floats lfo1Value = (Floats (2.0f) * absolute (Floats::load (lfo1Phase.data())) - Floats (1.0f)) * Floats::load (smoothed[S::lfo1Level]);
    const Floats lfo2Value = (Floats (2.0f) * absolute (Floats::load (lfo2Phase.data())) - Floats (1.0f)) * Floats::load (smoothed[S::lfo2Level]);
    lfo1Value.store (lfo1.data());
    lfo2Value.store (lfo2.data());

    const Doubles glide = Doubles::load (glidePitch.data());
    const Doubles glided = glide + ((Doubles::load (glideTarget.data()) - glide) * Doubles::load (glideCoefficient.data()) + Doubles (1.0e-15));
    glided.store (glidePitch.data());
    // std::clamp (glided, -pitchLimit, pitchLimit)
    const Doubles low (-VoiceFront::pitchLimit), high (VoiceFront::pitchLimit);
    const Floats held = whereLess (glided, low, low, whereLess (high, glided, high, glided)).toFloats();
    held.store (pitch.data());
    const Floats P = whereEqual (Floats::load (fm.data()), Floats (0.0f), held, held + Floats (28.0f) * lfo1Value);
    P.store (oscillatorPitch.data());
    if (anyNotEqual (P, Floats::load (lastOscillatorPitch.data())))
        changeOscillatorPitches (P);
}

// A new oscillator pitch in some lane: its frequency, and what follows from it in every lane
// (the same values where the frequency stays).
template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::changeOscillatorPitches (Floats P) noexcept
{
    const Floats F = Floats::fromEach ([this] (int lane)
    {
        const auto l = (size_t) lane;
        return oscillatorPitch[l] != lastOscillatorPitch[l] ? VoiceFront::pitchToHz (oscillatorPitch[l]) : pitchFrequency[l];
    });
    F.store (pitchFrequency.data());
    P.store (lastOscillatorPitch.data());
    const Floats rate = Floats::load (sampleRate.data());

    // WavetableOscillator::setFrequency: the increment, and a new table where it leaves its range.
    const Floats highest (24000.0f);
    const Floats frequency = whereLess (highest, F, highest, F); // std::min (F, 24000)
    const Floats increment = frequency / rate;
    frequency.store (oscillatorFrequency.data());
    increment.store (oscillatorIncrement.data());
    if (anyLessOrEqual (increment, Floats::load (lowestIncrement.data())) || anyLess (Floats::load (highestIncrement.data()), increment)
        || anyNotEqual (increment, increment))
        for (size_t l = 0; l < N; ++l)
            if (voices[l] != nullptr && ! (oscillatorIncrement[l] > lowestIncrement[l] && oscillatorIncrement[l] <= highestIncrement[l]))
                changeTable (l);

    // The pulse follows the unclamped frequency; its edges have a fixed 8.08 µs rise and a
    // pitch-dependent fall.
    (F / rate).store (pulseIncrement.data());
    const Floats rising = Floats (0.5f) * F * Floats (8.08e-6f);
    const Floats falling = ((P * Floats (4.3667e-6f) - Floats (0.00015893f)) * P + Floats (0.0069212f)) * Floats (0.395898f);
    const Floats zero (0.0f), narrowest (1.0e-10f);
    whereEqual (rising, zero, narrowest, rising).store (risingHalfWidth.data());
    whereEqual (falling, zero, narrowest, falling).store (fallingHalfWidth.data());
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::changeTable (size_t l) noexcept
{
    auto& voiceOscillator = voices[l]->oscillator;
    voiceOscillator.setFrequency (oscillatorFrequency[l], sampleRate[l]);
    takeTable (l, voiceOscillator);
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::takeTable (size_t l, const WavetableOscillator& source) noexcept
{
    tableLength[l] = (float) source.getTableLength();
    tableSamples[l] = source.getTableSamples();
    tableMask[l] = source.getTableMask();
    const auto range = source.getIncrementRange();
    lowestIncrement[l] = range.lower;
    highestIncrement[l] = range.upper;
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::readSaws() noexcept
{
    if (anySaw)
        readTables();
    const Floats zero (0.0f);
    const Floats phase = Floats::load (oscillatorPhase.data()) + Floats::load (oscillatorIncrement.data());
    phase.store (oscillatorPhase.data());
    // phase - floor (phase), which leaves a phase in [0, 1) as it is.
    if (anyLessOrEqual (Floats (1.0f), phase) || anyLess (phase, zero))
        for (auto& p : oscillatorPhase)
            if (p >= 1.0f || p < 0.0f)
                p -= std::floor (p);
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::readTables() noexcept
{
    alignas (64) Lanes<float> fraction;
    alignas (64) Lanes<int> index;
    for (size_t l = 0; l < N; ++l)
    {
        const float position = tableLength[l] * oscillatorPhase[l];
        index[l] = (int) position;
        fraction[l] = position - (float) index[l];
    }

    const auto tableSample = [this, &index] (int offset)
    {
        return Floats::fromEach ([&] (int l) { return tableSamples[(size_t) l][(size_t) ((index[(size_t) l] + offset) & tableMask[(size_t) l])]; });
    };
    const Floats samples[4] { tableSample (1), tableSample (0), tableSample (-1), tableSample (-2) };

    // The weights and the sum in the order of CatmullRom::weights and addSample.
    const float* c = Quellmark::DSP::CatmullRom::coefficients;
    const Floats t = Floats::load (fraction.data());
    Floats sum;
    for (int row = 0; row < 4; ++row)
    {
        const float* r = c + 4 * row;
        const Floats w = ((Floats (r[0]) * t + Floats (r[1])) * t + Floats (r[2])) * t + Floats (r[3]);
        sum = row == 0 ? samples[0] * w : sum + samples[row] * w;
    }
    const Floats zero (0.0f);
    whereEqual (Floats::load (smoothed[ParameterSmoother::sawGain]), zero, zero, zero + sum).store (saw.data());
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::stepPulses() noexcept
{
    const Floats phase = Floats::load (pulsePhase.data()) + Floats::load (pulseIncrement.data());
    phase.store (pulsePhase.data());
    if (anyLess (Floats (1.0f), phase))
        for (auto& p : pulsePhase)
            p = VoiceFront::wrapPulsePhase (p);
    if (! anyPulse)
        return;

    // The analog-style pulse: rising edge of half width H around phase 0, falling edge of
    // half width I around the duty point M; M >= 1 holds the output high (silence once the
    // mean is removed). Its cases are taken from the last to the first.
    using S = ParameterSmoother;
    const Floats zero (0.0f), one (1.0f);
    const Floats q = Floats::load (pulsePhase.data());
    const Floats H = Floats::load (risingHalfWidth.data()), I = Floats::load (fallingHalfWidth.data());
    const Floats modulation = whereEqual (Floats::load (pwm.data()), zero, zero, Floats (0.8f) * Floats::load (lfo1.data()));
    const Floats M = (Floats::load (smoothed[S::pulseWidth]) + modulation + one) * Floats (0.5f);
    Floats shape = (q - one) / H;
    shape = whereLess (q, one - H, Floats (-1.0f), shape);
    shape = whereLess (q, M + I, (M - q) / I, shape);
    shape = whereLess (q, M - I, one, shape);
    shape = whereLess (q, H, q / H, shape);
    shape = whereLessOrEqual (one, M, one, shape);
    const Floats D = shape - (Floats (2.0f) * whereLess (one, M, one, M) - one); // std::min (M, 1)
    whereEqual (Floats::load (smoothed[S::pulseGain]), zero, zero, D).store (pulse.data());
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::readNoise() noexcept
{
    for (size_t l = 0; l < N; ++l)
    {
        float filtered = 0.0f;
        if (value (ParameterSmoother::noiseGain, l) != 0.0f)
        {
            auto& v = *voices[l];
            const float x = VoiceFront::nextNoiseSample (v.noiseState);
            filtered = (v.noiseG * x + v.noiseZ) * v.noiseNormalise;
            v.noiseZ += (x - filtered) * v.noiseTwoG;
        }
        noise[l] = filtered;
    }
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::stepCutoffs() noexcept
{
    using S = ParameterSmoother;
    const auto gain = [this] (S::Index index) { return Floats::load (smoothed[index]); };
    const Floats mixed = Floats::load (pulse.data()) * gain (S::pulseGain) + Floats::load (saw.data()) * gain (S::sawGain)
                       + Floats::load (noise.data()) * gain (S::noiseGain) + Floats (1.0e-10f);
    mixed.store (mix.data());

    const Floats cutoffPitch = (Floats::load (pitch.data()) - Floats (20.0f)) * Floats::load (keyTracking.data())
                             + Floats (65.0f) * Floats::load (lfo2.data())
                             + gain (S::envelopeDepth) * Floats::load (envelope.data()) + gain (S::cutoffBase);
    if (anyNotEqual (cutoffPitch, Floats::load (lastCutoffPitch.data())))
        changeCutoffs (cutoffPitch);

    if (anyNotEqual (gain (S::emphasis), Floats::load (cachedEmphasis.data())))
        for (size_t l = 0; l < N; ++l)
            if (voices[l] != nullptr && value (S::emphasis, l) != cachedEmphasis[l])
                changeEmphasis (l);
}

// A new cutoff pitch in some lane: its cutoff frequency and, where that changed, the cutoff
// coefficient as LadderFilter::setCutoff computes it: the integrator gain g / (1 + g) with
// g = tan (pi f / rate), the angle held to [0, 1.5].
template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::changeCutoffs (Floats cutoffPitch) noexcept
{
    alignas (64) Lanes<float> pitches, previous;
    cutoffPitch.store (pitches.data());
    const Floats before = Floats::load (cutoffFrequency.data());
    before.store (previous.data());
    const Floats hz = Floats::fromEach ([&] (int lane)
    {
        const auto l = (size_t) lane;
        return pitches[l] != lastCutoffPitch[l] ? VoiceFront::cutoffHz (pitches[l]) : previous[l];
    });
    cutoffPitch.store (lastCutoffPitch.data());
    hz.store (cutoffFrequency.data());

    const Floats zero (0.0f), widest (1.5f);
    const Floats angle = Floats (3.14159265f) * hz / Floats::load (filterRate.data());
    alignas (64) Lanes<float> angles;
    whereLess (angle, zero, zero, whereLess (widest, angle, widest, angle)).store (angles.data());
    const Floats g = Floats::fromEach ([&] (int lane)
    {
        const auto l = (size_t) lane;
        return cutoffFrequency[l] != previous[l] ? std::tan (angles[l]) : 0.0f;
    });
    const Floats G = whereEqual (hz, before, Floats::load (coefficients[0]), g / (Floats (1.0f) + g));
    whereEqual (Floats::load (active.data()), zero, zero, G).store (coefficients[0]);
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::changeEmphasis (size_t l) noexcept
{
    cachedEmphasis[l] = value (ParameterSmoother::emphasis, l);
    auto& voiceFilter = voices[l]->filter;
    voiceFilter.setEmphasis (cachedEmphasis[l]);
    const auto& c = voiceFilter.getCoefficients();
    coefficients[1][l] = c.G74;
    coefficients[2][l] = c.h;
    coefficients[3][l] = c.shelfBlend;
    coefficients[4][l] = c.shelfMinusOne;
    coefficients[5][l] = c.k;
}

template <int numLanes, class InstructionSet>
void Synth404::FrontLanes<numLanes, InstructionSet>::store (VoiceGroupPass& pass, int n) const noexcept
{
    using S = ParameterSmoother;
    for (size_t row = 0; row < 6; ++row)
        Floats::load (coefficients[row]).store (pass.coefficients[row][n]);
    const Floats a = Floats::load (smoothed[S::drivePreGain]);
    (a * Floats::load (mix.data())).store (pass.drivenMix[n]);
    a.store (pass.drivePreGain[n]);
    Floats::load (smoothed[S::driveGain]).store (pass.driveGain[n]);
    Floats::load (smoothed[S::accentVelocity]).store (pass.accentVelocity[n]);
    Floats::load (envelope.data()).store (pass.envelope[n]);
}

template <int numLanes, class InstructionSet>
void Synth404::renderLanes (Synth404* const* group, float* const* outputs, int used, int numSamples)
{
    static_assert (numLanes <= VoiceGroupPass::maxLanes);
    FrontLanes<numLanes, InstructionSet> front;
    front.gather (group, used);

    VoiceGroupPass pass;
    if (used < numLanes)
        clearUnusedLanes (pass);
    for (int lane = 0; lane < used; ++lane)
        group[lane]->storeLane (pass.state, (size_t) lane);

    for (int start = 0; start < numSamples; start += VoiceGroupPass::passLength)
    {
        const int length = std::min (VoiceGroupPass::passLength, numSamples - start);
        for (int n = 0; n < length; ++n)
            front.renderSample (pass, n);
        runVoiceLanes<FloatLanesOf<numLanes>> (pass, length);
        for (int lane = 0; lane < used; ++lane)
        {
            float* output = outputs[lane] + start;
            for (int n = 0; n < length; ++n)
                output[n] = pass.output[n][lane];
        }
    }

    front.scatter();
    for (int lane = 0; lane < used; ++lane)
        group[lane]->loadLane (pass.state, (size_t) lane);
}
