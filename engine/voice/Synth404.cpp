#include "engine/voice/Synth404.h"

#include "engine/voice/VoiceLaneKernel.h"
#include "engine/voice/VoiceRenderPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr float pi = 3.14159265f;

// Glide pitches beyond this many semitones are inaudible; the bound keeps every
// frequency derived from a pitch finite, whatever tune, bend or note say.
constexpr double pitchLimit = 1000.0;

// 1 - exp (-1 / (seconds × rate)): the per-sample step of a one-pole approach with
// that time constant. Zero or negative times jump at once; very long ones stand still.
double onePoleCoefficient (double seconds, double rate) noexcept
{
    const double samples = seconds * rate;
    if (! (samples > 0.0))
        return 1.0;
    return -std::expm1 (-1.0 / samples);
}

float clampUnit (float value) noexcept
{
    return std::clamp (value, 0.0f, 1.0f);
}

float pitchToHz (float pitch) noexcept
{
    return 440.0f * std::exp2 ((pitch - 69.0f) * 0.083333336f);
}

// The prewarped trapezoidal gain tan (pi f / rate), kept below pi / 2.
float prewarp (float hz, float rate) noexcept
{
    return std::tan (std::clamp (pi * hz / rate, 0.0f, 1.5f));
}

// The analog-style pulse: rising edge of half width H around phase 0, falling edge of
// half width I around the duty point M. M >= 1 holds the output high (silence once
// the mean is removed).
float pulseShape (float q, float M, float H, float I) noexcept
{
    if (M >= 1.0f) return 1.0f;
    if (q < H) return q / H;
    if (q < M - I) return 1.0f;
    if (q < M + I) return (M - q) / I;
    if (q < 1.0f - H) return -1.0f;
    return (q - 1.0f) / H;
}

// 24 steps of the shift register, each shifting left by one and feeding in the exclusive
// or of bits 31, 29, 18 and 7. The eight bits fed in by eight steps depend on the state
// before them only (the lowest tap, bit 7, reaches the first of them after eight steps),
// so eight steps are one shift by eight: bit 7 - k of the taps' sum is step k's bit.
float nextNoiseSample (std::uint32_t& state) noexcept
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

float cutoffHz (float pitch) noexcept
{
    if (pitch >= cutoffClampPitch)
        return cutoffClampHz;
    return std::min (pitchToHz (pitch), cutoffClampHz);
}

constexpr float oscillatorLevel = 0.39810717f;    // 10^-0.4
constexpr float noiseLevel = 0.70794578f;         // 10^-0.4 × 10^0.25
} // namespace

Synth404::Synth404()
    : wavetables (BandLimitedWavetableSet::acquire()),
      oscillator (*wavetables)
{
    // Drive 0 (unity gains) until the device's drive arrives: the drive terms
    // divide by these values.
    smoother.set (ParameterSmoother::drivePreGain, 1.0f);
    smoother.set (ParameterSmoother::driveGain, 1.0f);
    prepare (1.0f);
}

Synth404::~Synth404()
{
    if (sound != nullptr)
        sound->removeVoice (this);
}

void Synth404::prepare (float newSampleRate)
{
    if (! (newSampleRate > 0.0f && std::isfinite (newSampleRate)))
        return;

    sampleRate = newSampleRate;
    smoother.prepare (sampleRate);
    quickReleaseCoefficient = onePoleCoefficient (0.005, sampleRate);
    levelFollowerCoefficient = (float) onePoleCoefficient (0.02, sampleRate);
    filter.prepare (4.0f * sampleRate);

    noiseG = prewarp (1600.0f, sampleRate);
    noiseTwoG = 2.0f * noiseG;
    noiseNormalise = 1.0f / (noiseG + 1.0f);
    noiseZ = 0.0f;
}

int Synth404::getState() const
{
    if (stage != releaseStage)
        return held;
    if (env - 0.1 > 1.0e-6)
        return quick ? releasingQuickly : releasing;
    return finished;
}

float Synth404::getLevel() const
{
    return (float) env;
}

float Synth404::getPitch() const
{
    return (float) (glidePitch - (2.0 * readBend() + settings.tune));
}

float Synth404::readBend() const noexcept
{
    if (bend == nullptr)
        return 0.0f;
    const float value = bend->load (std::memory_order_relaxed);
    return std::isfinite (value) ? value : 0.0f;
}

bool Synth404::isGliding() const noexcept
{
    return std::abs (2.0 * readBend() + targetNote + settings.tune - glidePitch) > 0.005;
}

void Synth404::start (const std::atomic<float>* pitchBend, float velocity, bool retrigger)
{
    if (retrigger || (stage == releaseStage && velocity != 0.0f))
    {
        stage = attackStage;
        const float v = std::isfinite (velocity) ? clampUnit (velocity) : 0.0f;
        velocitySquared = v * v;
        smoother.set (ParameterSmoother::accentVelocity, velocitySquared * settings.accentCurve);
    }

    oscillator.resetPhase();

    if (retrigger)
    {
        env = 0.0;
        levelFollower = 0.0f;
        filter.reset();
        smoother.jumpToTargets();
        std::fill (std::begin (history), std::end (history), 0.0f);
        std::fill (std::begin (accumulators), std::end (accumulators), 0.0f);
    }

    quick = false;
    bend = pitchBend;
}

void Synth404::setNote (int newNote, float glideFromNote)
{
    targetNote = newNote;
    const bool fromNote = glideFromNote == -1.0f || ! std::isfinite (glideFromNote);
    glidePitch = (fromNote ? (double) newNote : (double) glideFromNote) + settings.tune;
}

void Synth404::release (bool quickly)
{
    stage = releaseStage;
    quick = quickly;
}

//==============================================================================
// A render call runs in passes of VoiceGroupPass::passLength samples. Each voice first
// computes, sample by sample, everything up to its filter: the filter's next input at the
// voice rate, its coefficients and the values the gains after it are made of
// (renderFront). A lane kernel of the active code path then runs the rest for all voices
// of the group side by side in vector lanes: interpolation, ladder filter, clipper,
// decimation and amplifier. The filter is a serial recursion whose latency bounds a lone
// voice, while independent voices fill the same cycles. Every value is computed by the
// same operations in the same order as one sample-by-sample loop would, so the output
// depends neither on how voices are grouped nor on the code path.

namespace
{
constexpr int passLength = VoiceGroupPass::passLength;
} // namespace

// What one render call carries from pass to pass.
struct Synth404::RenderState
{
    float lfo1Phase = 0.5f, lfo1Increment = 0.0f, lfo2Phase = 0.5f, lfo2Increment = 0.0f;
    double glideTarget = 0.0;
    bool fm = false, pwm = false;

    // NaN never equals a pitch, so the first sample computes the frequencies.
    float lastOscillatorPitch = std::numeric_limits<float>::quiet_NaN();
    float lastCutoffPitch = std::numeric_limits<float>::quiet_NaN();
    float pulseIncrement = 0.0f, risingHalfWidth = 1.0e-10f, fallingHalfWidth = 1.0e-10f;
};

void Synth404::render (float* output, int numSamples)
{
    Synth404* self = this;
    renderGroup (&self, &output, 1, numSamples);
}

void Synth404::renderGroup (Synth404* const* voices, float* const* outputs, int count, int numSamples)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto& kernels = VoiceRenderPaths::getActiveKernels();

    for (int first = 0; first < count;)
    {
        const int used = std::min (kernels.wideLanes, count - first);
        if (used <= kernels.narrowLanes)
            renderLanes (voices + first, outputs + first, used, numSamples, kernels.narrow, kernels.narrowLanes);
        else
            renderLanes (voices + first, outputs + first, used, numSamples, kernels.wide, kernels.wideLanes);
        first += used;
    }
}

void Synth404::renderLanes (Synth404* const* group, float* const* outputs, int used, int numSamples,
                            VoiceLaneKernel kernel, int kernelLanes)
{
    std::array<RenderState, VoiceGroupPass::maxLanes> states;
    VoiceGroupPass pass;
    if (used < kernelLanes)
        clearUnusedLanes (pass, used, kernelLanes);

    for (int lane = 0; lane < used; ++lane)
    {
        group[lane]->beginRender (states[(size_t) lane]);
        group[lane]->storeLane (pass.state, (size_t) lane);
    }

    for (int start = 0; start < numSamples; start += passLength)
    {
        const int length = std::min (passLength, numSamples - start);
        for (int lane = 0; lane < used; ++lane)
            group[lane]->renderFront (states[(size_t) lane], pass, (size_t) lane, length);
        kernel (pass, length);
        for (int lane = 0; lane < used; ++lane)
        {
            float* output = outputs[lane] + start;
            for (int n = 0; n < length; ++n)
                output[n] = pass.output[n][lane];
        }
    }

    for (int lane = 0; lane < used; ++lane)
        group[lane]->loadLane (pass.state, (size_t) lane);
}

// Unused lanes run silence through a filter with zero coefficients and unity drive.
void Synth404::clearUnusedLanes (VoiceGroupPass& pass, int used, int kernelLanes) noexcept
{
    std::memset (&pass, 0, sizeof (pass));
    for (int n = 0; n < passLength; ++n)
        for (int lane = used; lane < kernelLanes; ++lane)
            pass.drivePreGain[n][lane] = pass.driveGain[n][lane] = 1.0f;
}

void Synth404::storeLane (VoiceGroupPass::LaneState& lanes, size_t l) const noexcept
{
    const auto& state = filter.getState();
    for (size_t i = 0; i < 4; ++i)
    {
        lanes.filter[i][l] = state.s[i];
        lanes.history[i][l] = history[i];
        lanes.accumulators[i][l] = accumulators[i];
    }
    lanes.filter[4][l] = state.z74;
    lanes.filter[5][l] = state.zF;
    lanes.levelFollower[l] = levelFollower;
    lanes.levelFollowerCoefficient[l] = levelFollowerCoefficient;
}

void Synth404::loadLane (const VoiceGroupPass::LaneState& lanes, size_t l) noexcept
{
    auto& state = filter.getState();
    for (size_t i = 0; i < 4; ++i)
    {
        state.s[i] = lanes.filter[i][l];
        history[i] = lanes.history[i][l];
        accumulators[i] = lanes.accumulators[i][l];
    }
    state.z74 = lanes.filter[4][l];
    state.zF = lanes.filter[5][l];
    levelFollower = lanes.levelFollower[l];
}

void Synth404::beginRender (RenderState& r) const noexcept
{
    if (sound != nullptr)
    {
        r.lfo1Phase = sound->getLfoPhase (false);
        r.lfo1Increment = sound->getLfoIncrement (false);
        r.lfo2Phase = sound->getLfoPhase (true);
        r.lfo2Increment = sound->getLfoIncrement (true);
    }

    r.glideTarget = 2.0 * readBend() + targetNote + settings.tune;
    r.fm = settings.modulationMode == tOscillatorModulationMode::FM;
    r.pwm = settings.modulationMode == tOscillatorModulationMode::PWM;
}

void Synth404::renderFront (RenderState& r, VoiceGroupPass& pass, size_t l, int length) noexcept
{
    for (int n = 0; n < length; ++n)
    {
        smoother.tick();

        switch (stage)
        {
            case attackStage:
                env += (1.468 - env) * settings.attackCoefficient + 1.0e-15;
                if (env >= 1.0)
                    stage = decayStage;
                break;
            case decayStage:
                env += (settings.sustainTarget - env) * settings.decayCoefficient + 1.0e-15;
                break;
            default:
                env -= env * (quick ? quickReleaseCoefficient : settings.releaseCoefficient) - 1.0e-15;
                break;
        }
        const float E = std::max ((float) (env - 0.1), 0.0f);

        r.lfo1Phase = wrapLfoPhase (r.lfo1Phase + r.lfo1Increment);
        r.lfo2Phase = wrapLfoPhase (r.lfo2Phase + r.lfo2Increment);
        const float lfo1 = (2.0f * std::abs (r.lfo1Phase) - 1.0f) * smoother[ParameterSmoother::lfo1Level];
        const float lfo2 = (2.0f * std::abs (r.lfo2Phase) - 1.0f) * smoother[ParameterSmoother::lfo2Level];

        glidePitch += (r.glideTarget - glidePitch) * settings.glideCoefficient + 1.0e-15;
        const float pitch = (float) std::clamp (glidePitch, -pitchLimit, pitchLimit);
        const float P = r.fm ? pitch + 28.0f * lfo1 : pitch;

        if (P != r.lastOscillatorPitch)
        {
            r.lastOscillatorPitch = P;
            const float F = pitchToHz (P);
            oscillator.setFrequency (std::min (F, 24000.0f), sampleRate);
            // The pulse follows the unclamped frequency; its edges have a fixed
            // 8.08 µs rise and a pitch-dependent fall.
            r.pulseIncrement = F / sampleRate;
            r.risingHalfWidth = 0.5f * F * 8.08e-6f;
            r.fallingHalfWidth = ((P * 4.3667e-6f - 0.00015893f) * P + 0.0069212f) * 0.395898f;
            if (r.risingHalfWidth == 0.0f) r.risingHalfWidth = 1.0e-10f;
            if (r.fallingHalfWidth == 0.0f) r.fallingHalfWidth = 1.0e-10f;
        }

        float S = 0.0f;
        if (smoother[ParameterSmoother::sawGain] != 0.0f)
            oscillator.addSample (S);
        else
            oscillator.advance();

        pulsePhase += r.pulseIncrement;
        if (pulsePhase > 1.0f)
        {
            pulsePhase -= 1.0f;
            if (pulsePhase > 1.0f)
                pulsePhase -= std::floor (pulsePhase);
        }

        float D = 0.0f;
        if (smoother[ParameterSmoother::pulseGain] != 0.0f)
        {
            const float width = smoother[ParameterSmoother::pulseWidth] + (r.pwm ? 0.8f * lfo1 : 0.0f);
            const float M = (width + 1.0f) * 0.5f;
            D = pulseShape (pulsePhase, M, r.risingHalfWidth, r.fallingHalfWidth) - (2.0f * std::min (M, 1.0f) - 1.0f);
        }

        float N = 0.0f;
        if (smoother[ParameterSmoother::noiseGain] != 0.0f)
        {
            const float v = nextNoiseSample (noiseState);
            N = (noiseG * v + noiseZ) * noiseNormalise;
            noiseZ += (v - N) * noiseTwoG;
        }

        const float mix = D * smoother[ParameterSmoother::pulseGain]
                        + S * smoother[ParameterSmoother::sawGain]
                        + N * smoother[ParameterSmoother::noiseGain]
                        + 1.0e-10f;

        const float cutoffPitch = (pitch - 20.0f) * settings.keyTracking + 65.0f * lfo2
                                + smoother[ParameterSmoother::envelopeDepth] * E
                                + smoother[ParameterSmoother::cutoffBase];
        if (cutoffPitch != r.lastCutoffPitch)
        {
            r.lastCutoffPitch = cutoffPitch;
            filter.setCutoff (cutoffHz (cutoffPitch));
        }
        filter.setEmphasis (smoother[ParameterSmoother::emphasis]);

        const auto& c = filter.getCoefficients();
        auto& k = pass.coefficients;
        k[0][n][l] = c.G;
        k[1][n][l] = c.G74;
        k[2][n][l] = c.h;
        k[3][n][l] = c.shelfBlend;
        k[4][n][l] = c.shelfMinusOne;
        k[5][n][l] = c.k;

        const float a = smoother[ParameterSmoother::drivePreGain];
        pass.drivenMix[n][l] = a * mix;
        pass.drivePreGain[n][l] = a;
        pass.driveGain[n][l] = smoother[ParameterSmoother::driveGain];
        pass.accentVelocity[n][l] = smoother[ParameterSmoother::accentVelocity];
        pass.envelope[n][l] = E;
    }
}

//==============================================================================
float Synth404::amplifierGain (float accentVelocity, float envelope) noexcept
{
    return voiceAmplifierGain (accentVelocity, envelope);
}

float Synth404::accentCurve (float accent) noexcept
{
    const float a = accent;
    return 1250.0f * a / (1250.0f * a + 50.0f * (1.0f - a) * (50.0f * a + 25.0f));
}

float Synth404::cutoffBasePitch (float frequency, float emphasis) noexcept
{
    const float f = frequency, e = emphasis;
    const float A = std::pow (10.0f, 3.058f * f + 1.3222f);
    const float c = 1.0f - 0.3f * f;
    // More emphasis lowers the corner a little, to keep the perceived brightness.
    const float D = c == 1.0f ? 1.0f : 1.0f - 0.07f * f * (std::max (e, c) - c) / (1.0f - c);
    return 12.0f * std::log2 (A * D * 0.0022727272f) + 69.0f;
}

//==============================================================================
// Voice updates. Values on a 0..1 scale are held to it: beyond it the formulas leave
// their range (emphasis gains overflow, drive gains reach 0).

void Synth404::updateGlide (float seconds) noexcept
{
    settings.glideCoefficient = onePoleCoefficient (seconds, sampleRate);
}

void Synth404::updateTune (float semitones) noexcept
{
    settings.tune = semitones;
}

void Synth404::updatePulseWidth (float width) noexcept
{
    smoother.set (ParameterSmoother::pulseWidth, 1.2f * clampUnit (width));
}

void Synth404::updateOscillatorMode (tOscillatorMode mode) noexcept
{
    smoother.set (ParameterSmoother::sawGain, mode == tOscillatorMode::Saw ? oscillatorLevel : 0.0f);
    smoother.set (ParameterSmoother::pulseGain, mode == tOscillatorMode::Pulse ? oscillatorLevel : 0.0f);
    smoother.set (ParameterSmoother::noiseGain, mode == tOscillatorMode::Noise ? noiseLevel : 0.0f);
}

void Synth404::updateModulationMode (tOscillatorModulationMode mode) noexcept
{
    settings.modulationMode = mode;
}

void Synth404::updateLfo1Level (float level) noexcept
{
    smoother.set (ParameterSmoother::lfo1Level, clampUnit (level));
}

void Synth404::updateLfo2Level (float level) noexcept
{
    smoother.set (ParameterSmoother::lfo2Level, clampUnit (level));
}

void Synth404::updateCutoffBase (float frequency, float emphasis) noexcept
{
    smoother.set (ParameterSmoother::cutoffBase, cutoffBasePitch (clampUnit (frequency), clampUnit (emphasis)));
}

void Synth404::updateEmphasis (float frequency, float emphasis) noexcept
{
    smoother.set (ParameterSmoother::emphasis, clampUnit (emphasis));
    updateCutoffBase (frequency, emphasis);
}

void Synth404::updateTracking (tTrackingMode mode) noexcept
{
    switch (mode)
    {
        case tTrackingMode::Half: settings.keyTracking = 0.5f; break;
        case tTrackingMode::Full: settings.keyTracking = 1.0f; break;
        case tTrackingMode::Off:
        default: settings.keyTracking = 0.0f; break;
    }
}

void Synth404::updateEnvelope (float amount) noexcept
{
    smoother.set (ParameterSmoother::envelopeDepth, 200.0f * clampUnit (amount));
}

void Synth404::updateAccent (float accent) noexcept
{
    settings.accentCurve = accentCurve (clampUnit (accent));
    smoother.set (ParameterSmoother::accentVelocity, settings.accentCurve * velocitySquared);
}

void Synth404::updateAttack (float seconds) noexcept
{
    // Aiming at 1.468 with this time scale reaches 1.0 after the attack time.
    settings.attackCoefficient = onePoleCoefficient ((double) seconds * 0.8747468, sampleRate);
}

void Synth404::updateDecaySustain (float decayValue, float sustainValue) noexcept
{
    const double d = clampUnit (decayValue);
    const double s = clampUnit (sustainValue);
    settings.sustainTarget = 0.944444 * s;

    const double sMin = std::max (s, 0.5);
    const double seconds = std::pow (10.0, ((77.03873 - 41.74303 * sMin) * d + 41.74303 * sMin + 3.35897) * 0.05 - 3.0);
    settings.decayCoefficient = onePoleCoefficient (seconds, sampleRate);
}

void Synth404::updateRelease (float seconds) noexcept
{
    settings.releaseCoefficient = onePoleCoefficient (seconds, sampleRate);
}

void Synth404::updateDrive (float drive) noexcept
{
    const float v = clampUnit (drive);
    smoother.set (ParameterSmoother::drivePreGain, std::pow (10.0f, 0.9f * v));
    smoother.set (ParameterSmoother::driveGain, std::pow (10.0f, 2.16f * v));
}
