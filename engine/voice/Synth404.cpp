/*
 * Implements one voice: an oscillator and a noise source feeding a ladder filter that runs at four
 * times the voice rate, with glide, an envelope stage and twelve ramped parameters. The update
 * methods map control values, mostly on a 0..1 scale, either into settings that take effect at
 * once or into the smoother, which ramps them. start, setNote and release only move the stage,
 * pitch and velocity state; the actual samples come from lane kernels picked by VoiceRenderPaths,
 * which renderGroup feeds with batches of voices. storeLane and loadLane copy each voice's filter,
 * history, accumulator and level-follower state into one lane of a group pass and back, so a
 * kernel can step several voices side by side.
 */
#include "engine/voice/Synth404.h"

#include "engine/voice/VoiceLaneKernel.h"
#include "engine/voice/VoiceRenderPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr float pi = 3.14159265f;

// 1 - exp (-1 / (seconds × rate)): the per-sample step of a one-pole approach with
// that time constant. Zero or negative times jump at once; very long ones stand still.
double onePoleCoefficient (double seconds, double rate) noexcept
{
    // 0.005 s at 48000 Hz gives 240 samples and a coefficient of about 0.00416; expm1 keeps that
    // precision when 1 / samples is tiny, where 1 - exp would round toward 0.
    const double samples = seconds * rate;
    // The negated test also sends NaN to the immediate jump.
    if (! (samples > 0.0))
        return 1.0;
    return -std::expm1 (-1.0 / samples);
}

float clampUnit (float value) noexcept
{
    return std::clamp (value, 0.0f, 1.0f);
}

// The prewarped trapezoidal gain tan (pi f / rate), kept below pi / 2.
float prewarp (float hz, float rate) noexcept
{
    return std::tan (std::clamp (pi * hz / rate, 0.0f, 1.5f));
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
    // The voice has valid coefficients before a real rate arrives.
    prepare (1.0f);
}

Synth404::~Synth404()
{
    if (sound != nullptr)
        sound->removeVoice (this);
}

void Synth404::prepare (float newSampleRate)
{
    // Zero, negative, NaN or infinite rates leave the previous rate and every coefficient as they
    // were.
    if (! (newSampleRate > 0.0f && std::isfinite (newSampleRate)))
        return;

    sampleRate = newSampleRate;
    smoother.prepare (sampleRate);
    quickReleaseCoefficient = onePoleCoefficient (0.005, sampleRate);
    levelFollowerCoefficient = (float) onePoleCoefficient (0.02, sampleRate);
    filter.prepare (4.0f * sampleRate);

    // One-pole noise shaping at 1600 Hz; at 48000 Hz the angle is about 0.105 rad and g about
    // 0.105.
    noiseG = prewarp (1600.0f, sampleRate);
    noiseTwoG = 2.0f * noiseG;
    noiseNormalise = 1.0f / (noiseG + 1.0f);
    noiseZ = 0.0f;
}

int Synth404::getState() const
{
    // Attack and decay both count as held; only the release stage can report releasing or
    // finished.
    if (stage != releaseStage)
        return held;
    // An envelope at exactly 0.1 plus 1e-6 or below counts as finished, even though it has not
    // reached 0.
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
    // glidePitch is in semitones with tune included, and a bend value of 1 counts as 2 semitones,
    // so the result is the glide pitch with bend and tune taken out.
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
    // The glide counts as done once it is within 0.005 semitones of the bent, tuned target.
    return std::abs (2.0 * readBend() + targetNote + settings.tune - glidePitch) > 0.005;
}

void Synth404::start (const std::atomic<float>* pitchBend, float velocity, bool retrigger)
{
    // A legato start while held keeps the stage and the previous velocity; a nonzero velocity
    // during release starts a new attack without clearing the voice.
    if (retrigger || (stage == releaseStage && velocity != 0.0f))
    {
        stage = attackStage;
        // NaN velocity counts as 0; velocity 0.5 gives velocitySquared 0.25.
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
        // A retriggered voice starts from the current targets instead of ramping from old values.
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
    // -1 or a non-finite value means no glide: the pitch starts on the new note; tune is added
    // either way.
    const bool fromNote = glideFromNote == -1.0f || ! std::isfinite (glideFromNote);
    glidePitch = (fromNote ? (double) newNote : (double) glideFromNote) + settings.tune;
}

void Synth404::release (bool quickly)
{
    stage = releaseStage;
    quick = quickly;
}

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
        // With wideLanes 8, narrowLanes 4 and 11 voices, the first batch of 8 uses the wide kernel
        // and the remaining 3 the narrow one.
        const int used = std::min (kernels.wideLanes, count - first);
        const auto render = used <= kernels.narrowLanes ? kernels.narrow : kernels.wide;
        render (voices + first, outputs + first, used, numSamples);
        first += used;
    }
}

// Unused lanes start from a silent filter.
void Synth404::clearUnusedLanes (VoiceGroupPass& pass) noexcept
{
    // Because this clears every lane, storeLane must come after it for the lanes in use.
    std::memset (&pass.state, 0, sizeof (pass.state));
}

void Synth404::storeLane (VoiceGroupPass::LaneState& lanes, size_t l) const noexcept
{
    const auto& state = filter.getState();
    for (size_t i = 0; i < 4; ++i)
    {
        // Filter rows 0..3 hold the four stages, row 4 the 74 Hz high-pass state and row 5 the
        // shelf state.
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

//==============================================================================
float Synth404::amplifierGain (float accentVelocity, float envelope) noexcept
{
    return voiceAmplifierGain (accentVelocity, envelope);
}

float Synth404::accentCurve (float accent) noexcept
{
    const float a = accent;
    // 0 maps to 0 and 1 to 1; 0.5 gives 625 / 1875, about 0.333.
    return 1250.0f * a / (1250.0f * a + 50.0f * (1.0f - a) * (50.0f * a + 25.0f));
}

float Synth404::cutoffBasePitch (float frequency, float emphasis) noexcept
{
    const float f = frequency, e = emphasis;
    // A is the corner in Hz; multiplying by 1/440 and converting to a note number puts it on the
    // MIDI scale, where frequency 0 gives about 21 Hz.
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
    // Exactly one gain is nonzero, and the smoother crossfades between sources over its ramp.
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
    // Emphasis also shifts the cutoff base, so it is recomputed here; updateCutoffBase clamps both
    // values itself.
    updateCutoffBase (frequency, emphasis);
}

void Synth404::updateTracking (tTrackingMode mode) noexcept
{
    switch (mode)
    {
        case tTrackingMode::Half: settings.keyTracking = 0.5f; break;
        case tTrackingMode::Full: settings.keyTracking = 1.0f; break;
        case tTrackingMode::Off:
        // Any value outside the three listed modes turns key tracking off.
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

    // Sustain below 0.5 shapes the decay like 0.5. With d = 0 that gives about 16 ms; with d = 1
    // the sustain term cancels and the time is about 10.5 s.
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
    // Drive 0 gives gains of 1; drive 1 gives about 7.94 and 144.5.
    smoother.set (ParameterSmoother::drivePreGain, std::pow (10.0f, 0.9f * v));
    smoother.set (ParameterSmoother::driveGain, std::pow (10.0f, 2.16f * v));
}
