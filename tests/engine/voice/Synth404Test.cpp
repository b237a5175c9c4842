// The voice: envelope and amplifier, oscillator output, alias floor at the top of
// the keyboard, and robustness against extreme values.

#include "engine/voice/Synth404.h"

#include "fft/RealFft.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Mode = Synth404::tOscillatorMode;

// One device with one voice at 88.2 kHz, rendered in 128-sample chunks as the pool
// does (render, then move the device's LFOs).
class VoiceFixture : public ::testing::Test
{
protected:
    // The device and the voice both run at this rate, and the expected sample counts below come
    // from it: for example, 0.05 s of attack is 0.05 × 88200 = 4410 samples.
    static constexpr float rate = 88200.0f;

    void SetUp() override
    {
        // Every test starts from here and changes single values. The settings are a saw, frequency
        // 1, full accent, zero attack and decay, full sustain and a 0.5 release.
        sound.setSampleRate (rate);
        voice.prepare (rate);
        // Saw through the open filter, the envelope on the amplifier only.
        sound.setOscillatorMode (Mode::Saw);
        sound.setFrequency (1.0f);
        sound.setAccent (1.0f);
        sound.setAttack (0.0f);
        sound.setDecay (0.0f);
        sound.setSustain (1.0f);
        sound.setRelease (0.5f);
        sound.addVoice (&voice);
    }

    void play (int note, float velocity = 1.0f)
    {
        // Pending device values are applied before the voice starts, so a note sees the setters
        // called since the last play. Notes are replayed on the same voice without a release in
        // between.
        sound.applyPendingUpdates();
        voice.start (&bend, velocity, true);
        voice.setNote (note, -1.0f);
    }

    std::vector<float> render (int numSamples)
    {
        std::vector<float> out ((size_t) numSamples);
        // Chunks are 128 samples, with a shorter last one: 3000 samples are 23 chunks of 128 and
        // one of 56. The LFOs advance after each chunk by exactly the samples just rendered.
        for (int start = 0; start < numSamples; start += 128)
        {
            const int count = std::min (128, numSamples - start);
            voice.render (out.data() + start, count);
            sound.advanceLfos (count);
        }
        return out;
    }

    // Renders one sample at a time until the predicate holds; the count, or -1.
    int samplesUntil (const std::function<bool()>& done, int limit)
    {
        float sample = 0.0f;
        // n counts rendered samples from 1, so a predicate already true after the first sample
        // returns 1. Each sample is thrown away, and unlike render the device's LFOs are not
        // advanced here.
        for (int n = 1; n <= limit; ++n)
        {
            voice.render (&sample, 1);
            if (done())
                return n;
        }
        return -1;
    }

    // The device that the fixture voice is registered with in SetUp; setters act on it and reach
    // the voice through applyPendingUpdates.
    Synth404::Sound sound;
    Synth404 voice;
    // The bend value handed to start by pointer; it stays 0 except where the extreme-value test
    // stores huge bends and resets it afterwards.
    std::atomic<float> bend { 0.0f };
};

float peak (const std::vector<float>& samples, size_t from = 0)
{
    // Largest absolute sample from index from onward; 0 for an empty range.
    float result = 0.0f;
    for (size_t i = from; i < samples.size(); ++i)
        result = std::max (result, std::abs (samples[i]));
    return result;
}

bool allFinite (const std::vector<float>& samples)
{
    // True for an empty vector.
    return std::all_of (samples.begin(), samples.end(), [] (float x) { return std::isfinite (x); });
}
} // namespace

//==============================================================================
TEST_F (VoiceFixture, AttackReachesOneInTheAttackTime)
{
    // 2 ms, 50 ms and 0.5 s are 176.4, 4410 and 44100 samples at the fixture rate.
    for (const float seconds : { 0.002f, 0.05f, 0.5f })
    {
        SCOPED_TRACE (seconds);
        sound.setAttack (seconds);
        play (60);

        // The limit is twice the expected count plus 10 (362 for 2 ms). An attack that never ends
        // returns -1 and fails the check below instead of looping forever.
        const int reached = samplesUntil ([&] { return voice.getLevel() >= 1.0f; }, 2 * (int) (seconds * rate) + 10);
        EXPECT_NEAR (reached, seconds * rate, 1.5);
        // E = env - 0.1 is 0.9 at the end of the attack.
        EXPECT_NEAR (voice.getLevel() - 0.1f, 0.9f, 2.0e-3f);
        // Once the attack is done the voice reports held; with decay 0 and sustain 1 it stays
        // there.
        EXPECT_EQ (voice.getState(), VoiceManager::Voice::held);
    }
}

TEST_F (VoiceFixture, DecaySettlesOnTheSustainLevel)
{
    struct Case { float sustain; bool audible; };
    for (const auto c : { Case { 1.0f, true }, Case { 0.5f, true }, Case { 0.1f, false } })
    {
        SCOPED_TRACE (c.sustain);
        sound.setSustain (c.sustain);
        play (60);
        // Two seconds with decay 0 is long enough for the level to settle on its sustain target.
        render (2 * (int) rate);

        // The level settles at 0.944444 × sustain: 0.944444, 0.472222 and 0.0944444 for the three
        // cases. For sustain 0.1 this lies below level 0.1, the point where E = level − 0.1
        // reaches zero.
        EXPECT_NEAR (voice.getLevel(), 0.944444f * c.sustain, 1.0e-4f);
        // Below 0.10588 the note is silent but still held.
        EXPECT_EQ (voice.getState(), VoiceManager::Voice::held);
        // Audibility is judged after settling: a peak above 0.01 over the next 2000 samples.
        EXPECT_EQ (peak (render (2000)) > 0.01f, c.audible);
    }
}

TEST_F (VoiceFixture, ReleaseEndsWhenTheEnvelopeFallsToOneTenth)
{
    struct Case { bool quick; int state; double samplesToEnd; };
    // From 0.944444: t × rate × ln (9.44444), with t the release time or 5 ms.
    const Case cases[] = { { false, VoiceManager::Voice::releasing, 19804.7 },
                           { true, VoiceManager::Voice::releasingQuickly, 990.2 } };
    // With a 0.1 s release the fall from 0.944444 to 0.1 takes ln (9.44444) ≈ 2.2454 time
    // constants. That is 8820 × 2.2454 ≈ 19804.7 samples, or 441 × 2.2454 ≈ 990.2 for the 5 ms
    // quick release.
    sound.setRelease (0.1f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quick);
        play (60);
        render (2 * (int) rate);
        voice.release (c.quick);
        EXPECT_EQ (voice.getState(), c.state);

        // The limit of 40000 lies above both expected counts, so a release that never finishes
        // shows up as -1.
        const int ended = samplesUntil ([&] { return voice.getState() == VoiceManager::Voice::finished; }, 40000);
        EXPECT_NEAR (ended, c.samplesToEnd, 2.0);
        // The voice finishes at level 0.1, the level where the envelope E = level − 0.1 becomes
        // zero.
        EXPECT_NEAR (voice.getLevel(), 0.1f, 1.0e-3f);
    }
}

TEST (Amplifier, AccentAndEnvelopeDriveTheCurve)
{
    struct Case { float accentVelocity; float envelope; float gain; };
    const Case cases[] = {
        { 1.0f, 0.9f, 0.892993f },          // full accent, end of the attack
        { 0.0f, 0.9f, 0.0777877f },         // no accent: e = 0.21791 E
        { 1.0f, 1.0f / 1.00747f, 1.0f },    // curve (1) = 1
        { 0.5f, 0.1f, 0.00174153f },        // on the cubic foot
        { 1.0f, 0.0f, 0.0f },
    };
    // Each gain is checked to 1e-5 against the value given by the pieces' constants, and the pair
    // is printed on failure.
    for (const auto& c : cases)
        EXPECT_NEAR (Synth404::amplifierGain (c.accentVelocity, c.envelope), c.gain, 1.0e-5f)
            << c.accentVelocity << ", " << c.envelope;

    // The two pieces meet with equal value and slope (to the precision of their constants).
    const float joint = 0.18862f / 0.21791f, step = 1.0e-2f;
    const float below = Synth404::amplifierGain (0.0f, joint - step), at = Synth404::amplifierGain (0.0f, joint),
                above = Synth404::amplifierGain (0.0f, joint + step);
    // Equal steps below and above the joint mean equal slopes; a kink would make the two
    // differences differ by far more than 1.5 %.
    EXPECT_NEAR (at - below, above - at, 0.015f * (above - at));
}

TEST_F (VoiceFixture, AccentScalesTheSquaredVelocity)
{
    struct Case { float accent; float velocity; float accentVelocity; };
    const Case cases[] = {
        { 1.0f, 1.0f, 1.0f },
        { 1.0f, 0.5f, 0.25f },
        { 0.5f, 1.0f, 1.0f / 3.0f },
        { 0.0f, 1.0f, 0.0f }, // no accent: velocity has no effect
        { 0.0f, 0.3f, 0.0f },
    };
    for (const auto& c : cases)
    {
        sound.setAccent (c.accent);
        play (60, c.velocity);
        // The value is read straight after play, before any render, from the smoother's target, so
        // no ramp is in the way. Half accent gives 1/3 rather than 0.5, so accent is not a plain
        // factor.
        EXPECT_NEAR (voice.getSmoothedTargets()[ParameterSmoother::accentVelocity], c.accentVelocity, 1.0e-6f)
            << c.accent << ", " << c.velocity;
    }
}

//==============================================================================
TEST_F (VoiceFixture, PulseWidthOneAndModeOffAreSilent)
{
    // Each case sets a mode and pulse width and says whether the output past its settling time
    // must be silent.
    struct Case { const char* name; Mode mode; float width; bool silent; };
    const Case cases[] = {
        { "square", Mode::Pulse, 0.0f, false },
        { "narrow pulse", Mode::Pulse, 0.5f, false },
        { "width 0.9 reaches M >= 1", Mode::Pulse, 0.9f, true },
        { "width 1", Mode::Pulse, 1.0f, true },
        { "oscillator off", Mode::Off, 0.0f, true },
        { "noise", Mode::Noise, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sound.setOscillatorMode (c.mode);
        sound.setPulseWidth (c.width);
        play (48);
        // Only the second half is measured. At this rate the smoother needs 6174 samples to reach
        // its targets, so by sample 10000 every value has arrived.
        const auto out = render (20000);
        EXPECT_EQ (peak (out, 10000) < 1.0e-6f, c.silent) << peak (out, 10000);
    }
}

// The strongest spectral line away from every harmonic of the note, relative to the
// strongest harmonic, over the whole band of the voice rate: what aliasing and
// imaging leave. Blackman-Harris window (sidelobes below -92 dB), 16384 points.
double aliasFloorDb (const std::vector<float>& signal, double fundamental, double sampleRate)
{
    namespace Fft = Quellmark::Fft;
    // 2^14 = 16384 points; at 88.2 kHz each bin is about 5.38 Hz wide.
    constexpr int order = 14, size = 1 << order;
    // Only the last 16384 samples are analysed, so anything longer just skips the onset.
    EXPECT_GE (signal.size(), (size_t) size);

    std::vector<float> windowed ((size_t) size), spectrum ((size_t) size);
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < size; ++n)
    {
        const double x = 2.0 * pi * n / size;
        // The four-term Blackman-Harris window is applied to the tail of the signal.
        const double w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        windowed[(size_t) n] = (float) (w * signal[signal.size() - (size_t) size + (size_t) n]);
    }

    int32_t specBytes = 0, initBytes = 0, workBytes = 0;
    // The size query gives the three buffer sizes that the allocations below must match, before
    // init may use them.
    Fft::realFftGetSize (order, Fft::FftScaleNone, 2, &specBytes, &initBytes, &workBytes);
    auto* specMemory = Fft::allocAlignedBytes (specBytes);
    auto* init = Fft::allocAlignedBytes (initBytes);
    auto* work = Fft::allocAlignedBytes (workBytes);
    Fft::RealFftSpec* spec = nullptr;
    EXPECT_EQ (Fft::realFftInit (&spec, order, Fft::FftScaleNone, 2, specMemory, init), Fft::FftStatusOk);
    // The output is a packed real spectrum: bins 0 and N/2 share the first pair, and bin b's real
    // and imaginary parts sit at 2b and 2b + 1.
    Fft::realFftForward (windowed.data(), spectrum.data(), spec, work);
    Fft::freeAligned (specMemory);
    Fft::freeAligned (init);
    Fft::freeAligned (work);

    const double binWidth = sampleRate / size;
    double harmonicPeak = 0.0, otherPeak = 0.0;
    // Starting at bin 8 skips the packed first pair and everything below about 43 Hz, where the
    // window's leakage from DC sits.
    for (int bin = 8; bin < size / 2; ++bin)
    {
        const double re = spectrum[(size_t) (2 * bin)], im = spectrum[(size_t) (2 * bin + 1)];
        const double power = re * re + im * im;
        const double hz = bin * binWidth;
        const double harmonic = std::round (hz / fundamental);
        // A bin counts as harmonic within 6 bins (about 32 Hz) of a multiple of the fundamental.
        // This is wider than the window's 4-bin main lobe, so a harmonic's own lobe never counts
        // as alias.
        const bool nearHarmonic = harmonic >= 1.0 && std::abs (hz - harmonic * fundamental) < 6.0 * binWidth;
        (nearHarmonic ? harmonicPeak : otherPeak) = std::max (nearHarmonic ? harmonicPeak : otherPeak, power);
    }
    // The result is a power ratio in dB, negative when the strongest non-harmonic line is weaker
    // than the strongest harmonic.
    return 10.0 * std::log10 (otherPeak / harmonicPeak);
}

TEST_F (VoiceFixture, HighNotesStayBelowTheAliasFloor)
{
    // The floors reached, with about 2 dB to spare. The saw's aliases are images of
    // the cubic table read (the strongest near the table rate, folded to the band);
    // the pulse is not band-limited (fixed 8 µs edges), so its harmonics near the
    // voice rate fold back more strongly as the note rises.
    struct Case { const char* name; Mode mode; int note; double floorDb; };
    const Case cases[] = {
        { "saw C7", Mode::Saw, 96, -62.0 },
        { "saw G7", Mode::Saw, 103, -56.0 },
        { "saw C8", Mode::Saw, 108, -54.0 },
        { "pulse C7", Mode::Pulse, 96, -42.0 },
        { "pulse G7", Mode::Pulse, 103, -36.0 },
        { "pulse C8", Mode::Pulse, 108, -30.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sound.setOscillatorMode (c.mode);
        // Pulse width 0.3 is set for every case but only matters for the pulse ones.
        sound.setPulseWidth (0.3f);
        play (c.note);
        // 8192 + 16384 samples: the first 8192 let the smoother's 6174-sample ramp finish, and the
        // rest is exactly what aliasFloorDb reads.
        const auto out = render (8192 + (1 << 14));

        // Equal temperament with note 69 at 440 Hz: note 96 is about 2093 Hz, and note 108 about
        // 4186 Hz.
        const double hz = 440.0 * std::pow (2.0, (c.note - 69) / 12.0);
        EXPECT_LT (aliasFloorDb (out, hz, rate), c.floorDb);
    }
}

//==============================================================================
TEST (Smoother, RampsOverSeventyMillisecondsAndAtLeastOneStep)
{
    struct Case { float rate; int steps; };
    // Steps are 70 ms of samples: 0.07 × 88200 = 6174 and 0.07 × 44100 = 3087. At 10 Hz and 1 Hz
    // this would be 0.7 and 0.07 steps, and at least one step is kept.
    for (const auto c : { Case { 88200.0f, 6174 }, Case { 44100.0f, 3087 }, Case { 10.0f, 1 }, Case { 1.0f, 1 } })
    {
        SCOPED_TRACE (c.rate);
        ParameterSmoother smoother;
        smoother.prepare (c.rate);
        EXPECT_EQ (smoother.getSteps(), c.steps);

        smoother.set (ParameterSmoother::cutoffBase, 60.0f);
        // After steps − 1 ticks the value must still differ from the target, and the next tick
        // must land on it exactly. For a one-step ramp this loop runs no ticks.
        for (int i = 1; i < c.steps; ++i)
            smoother.tick();
        EXPECT_NE (smoother[ParameterSmoother::cutoffBase], 60.0f);
        smoother.tick();
        EXPECT_EQ (smoother[ParameterSmoother::cutoffBase], 60.0f);
    }
}

// Before a device's values arrive the drive gains are those of drive 0, not zero
// gains that the drive terms divide by.
TEST_F (VoiceFixture, AVoiceWithoutADeviceRendersFinite)
{
    Synth404 fresh;
    fresh.prepare (rate);
    fresh.start (&bend, 1.0f, true);
    fresh.setNote (60, -1.0f);

    std::vector<float> out (256);
    fresh.render (out.data(), (int) out.size());
    EXPECT_TRUE (allFinite (out));
}

// The engine prepares voices at a new rate and sets every value again: the voice
// must then sound like one built at that rate (no coefficient cached for the old one).
TEST_F (VoiceFixture, PreparingAgainSoundsLikeAFreshVoice)
{
    auto setValues = [this]
    {
        sound.setEmphasis (0.7f);
        sound.setFrequency (0.4f);
        sound.setEnvelope (0.3f);
        sound.setAttack (0.01f);
        sound.setDecay (0.3f);
        sound.setSustain (0.6f);
        sound.setGlide (0.05f);
    };
    setValues();
    // The first note runs at 44.1 kHz so the voice has state from the old rate before it is
    // prepared again.
    voice.prepare (44100.0f);
    play (50);
    render (3000);

    // This order mirrors what the engine does: prepare at the new rate, then set every value
    // again.
    voice.prepare (rate);
    setValues();
    play (50);
    const auto again = render (3000);

    Synth404 fresh;
    fresh.prepare (rate);
    // The fresh voice takes the fixture voice's place on the same device, so both renders see the
    // same device values.
    sound.removeVoice (&voice);
    sound.addVoice (&fresh);
    fresh.start (&bend, 1.0f, true);
    fresh.setNote (50, -1.0f);
    std::vector<float> reference (3000);
    for (size_t start = 0; start < reference.size(); start += 128)
        fresh.render (reference.data() + start, (int) std::min<size_t> (128, reference.size() - start));

    // Vector equality is exact, sample for sample, so any leftover from the 44.1 kHz state fails
    // it.
    EXPECT_EQ (again, reference);
}

//==============================================================================
// Any finite value a setter or controller may pass keeps the output finite, and
// every render returns.
TEST_F (VoiceFixture, ExtremeFiniteValuesKeepTheOutputFinite)
{
    using Setter = std::function<void (Synth404::Sound&, float)>;
    // Each setter changes one value; some also set what makes that value matter, such as pulse
    // mode for the width or an LFO rate for its level.
    const std::pair<const char*, Setter> setters[] = {
        { "glide", [] (auto& s, float v) { s.setGlide (v); } },
        { "tune", [] (auto& s, float v) { s.setTune (v); } },
        { "pulse width", [] (auto& s, float v) { s.setOscillatorMode (Mode::Pulse); s.setPulseWidth (v); } },
        { "LFO1 level (FM)", [] (auto& s, float v) { s.setOscillatorModulationMode (Synth404::tOscillatorModulationMode::FM); s.setLfo1Rate (5.0f); s.setLfo1Level (v); } },
        { "LFO1 level (PWM)", [] (auto& s, float v) { s.setOscillatorMode (Mode::Pulse); s.setOscillatorModulationMode (Synth404::tOscillatorModulationMode::PWM); s.setLfo1Rate (5.0f); s.setLfo1Level (v); } },
        { "LFO1 rate", [] (auto& s, float v) { s.setLfo1Level (1.0f); s.setLfo1Rate (v); } },
        { "frequency", [] (auto& s, float v) { s.setFrequency (v); } },
        { "envelope", [] (auto& s, float v) { s.setTracking (Synth404::tTrackingMode::Full); s.setEnvelope (v); } },
        { "LFO2 level", [] (auto& s, float v) { s.setLfo2Rate (3.0f); s.setLfo2Level (v); } },
        { "LFO2 rate", [] (auto& s, float v) { s.setLfo2Level (1.0f); s.setLfo2Rate (v); } },
        { "emphasis", [] (auto& s, float v) { s.setEmphasis (v); } },
        { "accent", [] (auto& s, float v) { s.setAccent (v); } },
        { "attack", [] (auto& s, float v) { s.setAttack (v); } },
        { "decay", [] (auto& s, float v) { s.setDecay (v); } },
        { "sustain", [] (auto& s, float v) { s.setSustain (v); } },
        { "release", [] (auto& s, float v) { s.setRelease (v); } },
        { "drive", [] (auto& s, float v) { s.setOscillatorMode (Mode::Noise); s.setDrive (v); } },
        { "voice rate", [] (auto& s, float v) { s.setSampleRate (v); s.setOscillatorModulationMode (Synth404::tOscillatorModulationMode::FM); s.setLfo1Rate (2.0f); s.setLfo1Level (1.0f); } },
    };
    // The values cover zero, ±1e-9, ±1e6, ±1e30, ±FLT_MAX and the smallest denormal.
    const float values[] = { 0.0f, 1.0e-9f, -1.0e-9f, 1.0e6f, -1.0e6f, 1.0e30f, -1.0e30f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN };

    for (const auto& [name, set] : setters)
        for (const float value : values)
        {
            SCOPED_TRACE (std::string (name) + " = " + std::to_string (value));
            // A new device and voice for each case, so no value carries over from the case before.
            Synth404::Sound device;
            device.setSampleRate (rate);
            device.setSustain (1.0f);
            device.setAccent (1.0f);
            set (device, value);

            Synth404 extreme;
            extreme.prepare (rate);
            device.addVoice (&extreme);
            extreme.start (&bend, 1.0f, true);
            extreme.setNote (60, 30.0f);

            std::vector<float> out (512);
            // Four chunks of 128, with the LFOs advanced after each.
            for (size_t start = 0; start < out.size(); start += 128)
            {
                extreme.render (out.data() + start, 128);
                device.advanceLfos (128);
            }
            // After a quick release one more chunk is rendered over the first 128 samples, so the
            // release path is checked too.
            extreme.release (true);
            extreme.render (out.data(), 128);
            EXPECT_TRUE (allFinite (out));
            EXPECT_TRUE (std::isfinite (extreme.getLevel()) && std::isfinite (extreme.getPitch()));
        }
}

TEST_F (VoiceFixture, ExtremeNotesBendsAndRatesKeepTheOutputFinite)
{
    struct Case { const char* name; float voiceRate; int note; float glideFrom; float bendValue; float velocity; };
    const Case cases[] = {
        { "tune 1e6, glide 1e-9, attack 0", rate, 60, -1.0f, 0.0f, 1.0f },
        { "lowest int note", rate, INT_MIN, -1.0f, 0.0f, 1.0f },
        { "highest int note", rate, INT_MAX, -1.0f, 0.0f, 1.0f },
        { "huge glide start", rate, 60, 1.0e30f, 0.0f, 1.0f },
        { "huge bend", rate, 60, -1.0f, FLT_MAX, 1.0f },
        { "negative bend", rate, 60, -1.0f, -FLT_MAX, 1.0f },
        { "huge velocity", rate, 60, -1.0f, 0.0f, FLT_MAX },
        { "unprepared rate", 1.0f, 60, -1.0f, 0.0f, 1.0f },
        { "very low rate", 10.0f, 100, -1.0f, 0.0f, 1.0f },
        { "very high rate", 1.0e7f, 100, -1.0f, 0.0f, 1.0f },
    };
    // The fixture device carries extreme tune, a tiny glide, zero attack and full emphasis and
    // drive for every case below.
    sound.setTune (1.0e6f);
    sound.setGlide (1.0e-9f);
    sound.setAttack (0.0f);
    sound.setEmphasis (1.0f);
    sound.setDrive (1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Synth404 extreme;
        // Each case prepares its own voice at its own rate, from 1 Hz to 1e7 Hz.
        extreme.prepare (c.voiceRate);
        sound.addVoice (&extreme);
        // The bend is stored before start, so the voice starts with it in place.
        bend.store (c.bendValue);
        extreme.start (&bend, c.velocity, true);
        extreme.setNote (c.note, c.glideFrom);

        std::vector<float> out (1024);
        extreme.render (out.data(), (int) out.size());
        EXPECT_TRUE (allFinite (out));
        // Removing the voice before it is destroyed leaves the fixture device with only its own
        // voice for the next case.
        sound.removeVoice (&extreme);
    }
    bend.store (0.0f);
}
