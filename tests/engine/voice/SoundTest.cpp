// The device parameter set: setters reach every voice of the device through the
// audio thread's pending updates, the voice list, the LFOs and the LED queries.

#include "engine/voice/Synth404.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Voices are prepared at this rate and every device is set to it, so coefficient() and the LFO
// increments the tests expect are worked out from it: 0.25 s gives 1 - exp (-1 / 22050), about
// 4.535e-5 per sample.
constexpr float voiceRate = 88200.0f;

using Index = ParameterSmoother::Index;

// Each setter with a value away from the construction defaults, and the voice value
// it must produce.
struct SetterCase
{
    const char* name;
    // set only queues the value on the device; a voice shows it only after applyPendingUpdates,
    // which the first test checks by reading before and after the apply.
    std::function<void (Synth404::Sound&)> set;
    std::function<double (const Synth404&)> read;
    double expected;
};

// Reads the entry for index from the voice's getSmoothedTargets array, indexed by the enum's value
// cast to size_t.
double target (const Synth404& voice, Index index) { return voice.getSmoothedTargets()[(size_t) index]; }

// 1 - exp (-1 / (seconds × rate)).
double coefficient (double seconds) { return 1.0 - std::exp (-1.0 / (seconds * voiceRate)); }

// The cutoff base pitch: 12 log2 (A × D / 440) + 69 with A = 10^(3.058 f + 1.3222) Hz and
// D = 1 - 0.07 f (max (e, c) - c) / (1 - c), c = 1 - 0.3 f (D = 1 for f = 0).
double cutoffBasePitch (double f, double e)
{
    // Worked example for f = 0.5, e = 0: c = 0.85, max (e, c) - c = 0, so D = 1; A = 10^2.8512,
    // about 710 Hz, and the pitch comes to about 77.3.
    const double c = 1.0 - 0.3 * f;
    // The f == 0 branch is there because 1 - c = 0.3 f, which would make the division zero by
    // zero.
    const double D = f == 0.0 ? 1.0 : 1.0 - 0.07 * f * (std::max (e, c) - c) / (1.0 - c);
    return 12.0 * std::log2 (std::pow (10.0, 3.058 * f + 1.3222) * D / 440.0) + 69.0;
}

const std::vector<SetterCase>& setterCases()
{
    using Mode = Synth404::tOscillatorMode;
    // Built once and shared by every test. The order matters: NonFiniteValuesAreRejected pairs
    // setterCases()[i] with before[i]. The sustain row sets 0.4, so applying all rows together
    // keeps the decay row's expectation, which needs sustain at 0.5 or less.
    static const std::vector<SetterCase> cases = {
        { "glide", [] (auto& s) { s.setGlide (0.25f); }, [] (auto& v) { return v.getSettings().glideCoefficient; }, coefficient (0.25) },
        { "tune", [] (auto& s) { s.setTune (-7.0f); }, [] (auto& v) { return (double) v.getSettings().tune; }, -7.0 },
        { "pulse width", [] (auto& s) { s.setPulseWidth (0.5f); }, [] (auto& v) { return target (v, Index::pulseWidth); }, 0.6 },
        { "oscillator mode", [] (auto& s) { s.setOscillatorMode (Mode::Noise); }, [] (auto& v) { return target (v, Index::noiseGain); },
          std::pow (10.0, -0.4 + 0.25) },
        { "modulation mode", [] (auto& s) { s.setOscillatorModulationMode (Synth404::tOscillatorModulationMode::PWM); },
          [] (auto& v) { return (double) v.getSettings().modulationMode; }, 2.0 },
        { "LFO1 level", [] (auto& s) { s.setLfo1Level (0.4f); }, [] (auto& v) { return target (v, Index::lfo1Level); }, 0.4 },
        { "frequency", [] (auto& s) { s.setFrequency (0.5f); }, [] (auto& v) { return target (v, Index::cutoffBase); },
          cutoffBasePitch (0.5, 0.0) },
        { "tracking", [] (auto& s) { s.setTracking (Synth404::tTrackingMode::Half); }, [] (auto& v) { return (double) v.getSettings().keyTracking; }, 0.5 },
        { "envelope", [] (auto& s) { s.setEnvelope (0.25f); }, [] (auto& v) { return target (v, Index::envelopeDepth); }, 50.0 },
        { "LFO2 level", [] (auto& s) { s.setLfo2Level (0.7f); }, [] (auto& v) { return target (v, Index::lfo2Level); }, 0.7 },
        { "emphasis", [] (auto& s) { s.setEmphasis (0.8f); }, [] (auto& v) { return target (v, Index::emphasis); }, 0.8 },
        { "accent", [] (auto& s) { s.setAccent (0.5f); }, [] (auto& v) { return (double) v.getSettings().accentCurve; }, 1.0 / 3.0 },
        { "attack", [] (auto& s) { s.setAttack (0.1f); }, [] (auto& v) { return v.getSettings().attackCoefficient; }, coefficient (0.1 * 0.8747468) },
        // Decay 0.5 at sustain 0.5 or less: T = 10^((77.03873 - 41.74303 / 2) / 2 × 0.05 + 41.74303 / 2 × 0.05 + 3.35897 × 0.05 - 3).
        { "decay", [] (auto& s) { s.setDecay (0.5f); }, [] (auto& v) { return v.getSettings().decayCoefficient; },
          coefficient (std::pow (10.0, (77.03873 - 41.74303 * 0.5) * 0.5 * 0.05 + 41.74303 * 0.5 * 0.05 + 3.35897 * 0.05 - 3.0)) },
        // At or below 0.5 sustain leaves the decay time as the decay row expects.
        { "sustain", [] (auto& s) { s.setSustain (0.4f); }, [] (auto& v) { return v.getSettings().sustainTarget; }, 0.944444 * 0.4 },
        { "release", [] (auto& s) { s.setRelease (2.0f); }, [] (auto& v) { return v.getSettings().releaseCoefficient; }, coefficient (2.0) },
        { "drive", [] (auto& s) { s.setDrive (0.5f); }, [] (auto& v) { return target (v, Index::driveGain); }, std::pow (10.0, 1.08) },
    };
    return cases;
}

// A device with voices prepared at the voice rate, as the pool hands them over.
class SoundFixture : public ::testing::Test
{
protected:
    // The device gets its rate before any voice joins, so rate-based values are worked out at
    // voiceRate.
    void SetUp() override { sound.setSampleRate (voiceRate); }

    // Prepares the voice before adding it, as the pool would. The fixture owns the voice and
    // returns the raw pointer for the test to use.
    Synth404* addPreparedVoice()
    {
        voices.push_back (std::make_unique<Synth404>());
        voices.back()->prepare (voiceRate);
        sound.addVoice (voices.back().get());
        return voices.back().get();
    }

    // Members are destroyed in reverse order, so sound goes first while these voices still exist.
    std::vector<std::unique_ptr<Synth404>> voices; // outlive the sound
    Synth404::Sound sound;
};

double relativeError (double value, double expected)
{
    // The 1e-12 floor keeps the divisor above zero when the expected value is 0.
    return std::abs (value - expected) / std::max (std::abs (expected), 1.0e-12);
}
} // namespace

// Each row gets a fresh device and four voices, so every read starts from the construction
// defaults. The pre-apply EXPECT_GT also checks that each row's value really differs from the
// default.
TEST_F (SoundFixture, EachSetterReachesEveryVoiceAtTheNextApply)
{
    for (const auto& c : setterCases())
    {
        SCOPED_TRACE (c.name);
        Synth404::Sound device;
        device.setSampleRate (voiceRate);
        Synth404 voiceSet[4];
        for (auto& v : voiceSet)
        {
            v.prepare (voiceRate);
            device.addVoice (&v);
        }

        c.set (device);
        // Nothing reaches a voice outside the audio thread's apply.
        EXPECT_GT (relativeError (c.read (voiceSet[0]), c.expected), 1.0e-6);

        device.applyPendingUpdates();
        for (auto& v : voiceSet)
            EXPECT_LT (relativeError (c.read (v), c.expected), 1.0e-5);
    }
}

// Values set and applied on a device with no voices are kept and handed to a voice added later:
// every row must match on the voice that joins afterwards.
TEST_F (SoundFixture, AVoicelessDeviceOnlyStoresAndAJoiningVoiceTakesEverything)
{
    for (const auto& c : setterCases())
        c.set (sound);
    sound.applyPendingUpdates();

    auto* voice = addPreparedVoice();
    for (const auto& c : setterCases())
        EXPECT_LT (relativeError (c.read (*voice), c.expected), 1.0e-5) << c.name;
}

// All three bad values go through every setter before a single apply, so a bad value queued by any
// setter would show after it. setSampleRate is among them, and the increment check at the end
// shows the rate was kept too.
TEST_F (SoundFixture, NonFiniteValuesAreRejected)
{
    auto* voice = addPreparedVoice();
    for (const auto& c : setterCases())
        c.set (sound);
    sound.setLfo1Rate (2.0f);
    sound.applyPendingUpdates();
    std::vector<double> before;
    for (const auto& c : setterCases())
        before.push_back (c.read (*voice));
    const float increment = sound.getLfoIncrement (false);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        sound.setGlide (bad);
        sound.setTune (bad);
        sound.setPulseWidth (bad);
        sound.setLfo1Level (bad);
        sound.setLfo1Rate (bad);
        sound.setFrequency (bad);
        sound.setEnvelope (bad);
        sound.setLfo2Level (bad);
        sound.setEmphasis (bad);
        sound.setAccent (bad);
        sound.setAttack (bad);
        sound.setDecay (bad);
        sound.setSustain (bad);
        sound.setRelease (bad);
        sound.setDrive (bad);
        sound.setSampleRate (bad);
    }
    sound.applyPendingUpdates();
    sound.setLfo1Rate (2.0f); // the rate it refers to is unchanged

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (setterCases()[i].read (*voice), before[i]) << setterCases()[i].name;
    EXPECT_EQ (sound.getLfoIncrement (false), increment);
}

// The voice is prepared again at a different rate while release stays 1.0. The second setRelease
// must still queue an update, or the coefficient would stay at its 44.1 kHz value.
TEST_F (SoundFixture, AnUnchangedValueStillUpdatesTheVoices)
{
    // The engine prepares voices at a new rate and then sets every value again.
    sound.setRelease (1.0f);
    Synth404 voice;
    voice.prepare (44100.0f);
    sound.addVoice (&voice);

    voice.prepare (voiceRate);
    sound.setRelease (1.0f);
    sound.applyPendingUpdates();
    EXPECT_NEAR (voice.getSettings().releaseCoefficient, coefficient (1.0), 1.0e-12);
    // Takes the local voice off the fixture's device before the voice goes out of scope.
    sound.removeVoice (&voice);
}

// With f = 0.6 and full emphasis, c = 0.82 and D = 1 - 0.07 × 0.6 × 0.18 / 0.18 = 0.958, which
// lowers the base by about 0.743 semitones.
TEST_F (SoundFixture, EmphasisMovesTheCutoffBaseToo)
{
    auto* voice = addPreparedVoice();
    sound.setFrequency (0.6f);
    sound.applyPendingUpdates();
    const double withoutEmphasis = target (*voice, Index::cutoffBase);

    sound.setEmphasis (1.0f);
    sound.applyPendingUpdates();
    EXPECT_EQ (target (*voice, Index::emphasis), 1.0);
    EXPECT_NEAR (target (*voice, Index::cutoffBase), cutoffBasePitch (0.6, 1.0), 1.0e-4);
    // Emphasis lowers the corner: 12 log2 (1 - 0.07 × 0.6) semitones at full emphasis.
    EXPECT_NEAR (target (*voice, Index::cutoffBase) - withoutEmphasis, 12.0 * std::log2 (1.0 - 0.07 * 0.6), 1.0e-4);
}

// Removing a voice keeps the others in order, and an index past the end gives nullptr. Adding a
// voice to another device takes it off this one, and removing a voice that is no longer on the
// device changes nothing.
TEST_F (SoundFixture, VoiceListKeepsOrderAndEachVoiceOnOneDevice)
{
    Synth404* a = addPreparedVoice();
    Synth404* b = addPreparedVoice();
    Synth404* c = addPreparedVoice();
    ASSERT_EQ (sound.getNumVoices(), 3);

    sound.removeVoice (b);
    EXPECT_EQ (sound.getNumVoices(), 2);
    EXPECT_EQ (sound.getVoice (0), a);
    EXPECT_EQ (sound.getVoice (1), c);
    EXPECT_EQ (sound.getVoice (2), nullptr);
    EXPECT_EQ (b->getSound(), nullptr);

    sound.removeVoice (b); // not on it any more
    EXPECT_EQ (sound.getNumVoices(), 2);

    Synth404::Sound other;
    other.addVoice (a);
    EXPECT_EQ (a->getSound(), &other);
    EXPECT_EQ (sound.getNumVoices(), 1);
    EXPECT_EQ (sound.getVoice (0), c);

    voices.pop_back(); // destroying c takes it off the device
    EXPECT_EQ (sound.getNumVoices(), 0);
}

// The phase moves over [-1, 1], a span of 2 per cycle. 100 s at 0.005 Hz is half a cycle, a step
// of 1.0: from 0.5 it reaches 1.5, which wraps to -0.5, and the next 100 s bring it back to 0.5.
TEST_F (SoundFixture, LfoIncrementsAndPhases)
{
    // 0.005 Hz at 88.2 kHz: 0.01 / voice rate, one cycle in 200 s.
    sound.setLfo1Rate (0.005f);
    EXPECT_FLOAT_EQ (sound.getLfoIncrement (false), 0.01f / voiceRate);

    sound.advanceLfos (88200 * 100);
    EXPECT_NEAR (sound.getLfoPhase (false), -0.5f, 1.0e-4f);
    sound.advanceLfos (88200 * 100);
    EXPECT_NEAR (sound.getLfoPhase (false), 0.5f, 1.0e-4f);

    // Any finite step stays in [-1, 1] and returns.
    sound.setLfo2Rate (std::numeric_limits<float>::max());
    // Steps of 1, 128 and 1 << 20 samples at the largest float rate test the wrap with huge
    // increments.
    for (const int n : { 1, 128, 1 << 20 })
    {
        sound.advanceLfos (n);
        const float phase = sound.getLfoPhase (true);
        EXPECT_TRUE (phase >= -1.0f && phase <= 1.0f) << phase;
    }

    sound.resetLfoPhases();
    EXPECT_EQ (sound.getLfoPhase (false), 0.5f);
    EXPECT_EQ (sound.getLfoPhase (true), 0.5f);
}

// The window is 0.1 s long, so at 0.005 Hz it spans 0.001 of phase, ending at 0.5, and the mean is
// 0.4995. At 0 Hz it reads the phase itself.
TEST_F (SoundFixture, LfoDisplayShowsTheMeanOverTheLastTenthOfASecond)
{
    struct Case { const char* name; float hz; int advance; float expected; };
    const Case cases[] = {
        { "10 Hz, one full cycle", 10.0f, 0, 0.5f },
        { "10 Hz, another phase", 10.0f, 1234, 0.5f },
        { "fast", 1000.0f, 77, 0.5f },
        { "slow follows the phase", 0.005f, 0, 0.4995f },
        { "stopped reads the phase", 0.0f, 0, 0.5f },
        // 0.5 Hz at phase 0.5: the window covers phases 0.4 .. 0.5, mean 0.45.
        { "slow window", 0.5f, 0, 0.45f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sound.resetLfoPhases();
        sound.setLfo1Rate (c.hz);
        sound.advanceLfos (c.advance);
        EXPECT_NEAR (sound.getLfoDisplayValue (false), c.expected, 2.0e-4f);
    }
}

// Glide 0.5 from note 60 to 72 is still gliding after 0.1 s and has arrived after a further 8 s.
// The LED queries only change when publishVoiceSummary runs.
TEST_F (SoundFixture, LedSummaryShowsGlideAndLevel)
{
    std::atomic<float> bend { 0.0f };
    auto* voice = addPreparedVoice();
    sound.setGlide (0.5f);
    sound.setFrequency (1.0f);
    sound.setDrive (1.0f);
    sound.setSustain (1.0f);
    sound.setAccent (1.0f);
    sound.applyPendingUpdates();
    voice->start (&bend, 1.0f, true);
    voice->setNote (72, 60.0f);

    std::vector<float> out (128);
    auto renderSeconds = [&] (double seconds)
    {
        for (int n = 0; n < (int) (seconds * voiceRate); n += 128)
        {
            voice->render (out.data(), 128);
            sound.advanceLfos (128);
            sound.publishVoiceSummary();
        }
    };

    EXPECT_FALSE (sound.isAnyVoiceGliding()); // nothing published yet
    renderSeconds (0.1);
    EXPECT_TRUE (sound.isAnyVoiceGliding());
    renderSeconds (8.0);
    EXPECT_FALSE (sound.isAnyVoiceGliding());

    // The drive LED: (L - 0.1) × 1.111, 0 below 0.1.
    const float follower = voice->getLevelFollower();
    ASSERT_GT (follower, 0.1f);
    // Multiplying by 1.1111112 (about 1 / 0.9) maps a follower level of 0.1 .. 1 onto 0 .. 1.
    EXPECT_NEAR (sound.getMaxVoiceLevel(), (follower - 0.1f) * 1.1111112f, 1.0e-3f);

    // After the voice is removed, one publish brings the level back to 0.
    sound.removeVoice (voice);
    sound.publishVoiceSummary();
    EXPECT_EQ (sound.getMaxVoiceLevel(), 0.0f);
}

// Setters and LED queries on other threads while the audio thread applies, renders
// and publishes (run under ThreadSanitizer in CI).
TEST_F (SoundFixture, SettersAndLedQueriesRaceWithRendering)
{
    // The bend atomic is written by the setter thread and read by the voice while it renders.
    std::atomic<float> bend { 0.0f };
    auto* voice = addPreparedVoice();
    sound.applyPendingUpdates();
    voice->start (&bend, 1.0f, true);
    voice->setNote (60, 48.0f);

    std::atomic<bool> stop { false };
    // Calls every setter in a loop, plus a few that change with i, until stop is set; only the
    // audio loop below applies the values.
    std::thread setter ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const float v = (float) (i % 100) / 100.0f;
            for (const auto& c : setterCases())
                c.set (sound);
            sound.setFrequency (v);
            sound.setEmphasis (1.0f - v);
            sound.setLfo1Rate (20.0f * v);
            sound.setLfo2Level (v);
            bend.store (v - 0.5f);
        }
    });
    // sink keeps the queries from being optimised away; if it is finite, no query returned NaN or
    // infinity.
    std::thread display ([&]
    {
        float sink = 0.0f;
        while (! stop.load())
            sink += sound.getLfoDisplayValue (false) + sound.getMaxVoiceLevel() + (sound.isAnyVoiceGliding() ? 1.0f : 0.0f);
        EXPECT_TRUE (std::isfinite (sink));
    });

    std::vector<float> out (128);
    bool finite = true;
    // 2000 chunks of 128 samples are about 2.9 s at voiceRate, each in the engine's order: apply,
    // render, advance, publish.
    for (int chunk = 0; chunk < 2000; ++chunk)
    {
        sound.applyPendingUpdates();
        voice->render (out.data(), 128);
        sound.advanceLfos (128);
        sound.publishVoiceSummary();
        finite = finite && std::all_of (out.begin(), out.end(), [] (float x) { return std::isfinite (x); });
    }
    stop.store (true);
    setter.join();
    display.join();
    EXPECT_TRUE (finite);

    // After both threads have joined, one more set and apply must still reach the voice exactly.
    sound.setTune (3.0f);
    sound.applyPendingUpdates();
    EXPECT_EQ (voice->getSettings().tune, 3.0f);
}
