// Grouped rendering is the only way the engine renders voices: its pool hands up to sixteen
// voices at a time to Synth404::renderGroup, whose lane kernels run them side by side in
// vector lanes. Every voice must come out bit for bit as it does rendered alone, for any
// group size, pass length and patch, on every code path the processor has, and every lane
// of the filter step must round exactly as the scalar step does.
//
// This source builds twice: as RenderGroupTest against the engine library (vector lanes),
// and as RenderGroupScalarTest with the voice sources compiled in under
// ZARN_FLOAT_LANES_SSE=0, where the lanes are a plain loop of the scalar filter step.

#include "NamedRows.h"
#include "ScopedVoicePath.h"
#include "engine/AudioEngineVoicePool.h"
#include "engine/allocation/MultiSoundVoiceController.h"
#include "fft/RealFft.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Mode = Synth404::tOscillatorMode;
using Modulation = Synth404::tOscillatorModulationMode;
using Tracking = Synth404::tTrackingMode;

constexpr float rate = 88200.0f;

bool sameBits (const float* a, const float* b, int count)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) count) == 0;
}

// Four devices set far apart: FM saw with a fast LFO on the cutoff, PWM pulse at full drive
// with emphasis near self-oscillation, noise with an audio-rate LFO2, a slow-attack saw at
// full emphasis. Every smoothed value, coefficient and saturating stage is in use.
void setUpDevices (std::array<Synth404::Sound, 4>& sounds)
{
    for (auto& s : sounds)
    {
        s.setSampleRate (rate);
        s.setAccent (1.0f);
        s.setSustain (0.7f);
        s.setRelease (0.05f);
    }

    auto& fm = sounds[0];
    fm.setOscillatorMode (Mode::Saw);
    fm.setOscillatorModulationMode (Modulation::FM);
    fm.setLfo1Rate (5.0f);
    fm.setLfo1Level (0.3f);
    fm.setLfo2Rate (0.7f);
    fm.setLfo2Level (0.5f);
    fm.setFrequency (0.4f);
    fm.setEmphasis (0.7f);
    fm.setTracking (Tracking::Full);
    fm.setEnvelope (0.4f);
    fm.setDrive (0.3f);
    fm.setGlide (0.05f);
    fm.setAttack (0.01f);
    fm.setDecay (0.3f);

    auto& pwm = sounds[1];
    pwm.setOscillatorMode (Mode::Pulse);
    pwm.setOscillatorModulationMode (Modulation::PWM);
    pwm.setPulseWidth (0.3f);
    pwm.setLfo1Rate (3.0f);
    pwm.setLfo1Level (0.6f);
    pwm.setFrequency (0.6f);
    pwm.setEmphasis (0.95f);
    pwm.setDrive (1.0f);
    pwm.setTracking (Tracking::Half);

    auto& noise = sounds[2];
    noise.setOscillatorMode (Mode::Noise);
    noise.setFrequency (0.3f);
    noise.setEmphasis (0.5f);
    noise.setLfo2Rate (200.0f);
    noise.setLfo2Level (1.0f);
    noise.setDrive (0.6f);

    auto& slow = sounds[3];
    slow.setOscillatorMode (Mode::Saw);
    slow.setFrequency (0.8f);
    slow.setEmphasis (1.0f);
    slow.setTune (-7.3f);
    slow.setLfo2Rate (40.0f);
    slow.setLfo2Level (0.8f);
    slow.setAccent (0.3f);
    slow.setAttack (0.2f);
}

// Pass lengths around the voice's internal pass of 16 and the pool's chunk of 512.
const int chunkLengths[] = { 1, 15, 16, 17, 100, 128, 333, 512, 7, 64, 511, 3 };

//==============================================================================
// count voices over the four devices, played alike in two ensembles.
struct Ensemble
{
    explicit Ensemble (int count)
    {
        setUpDevices (sounds);
        for (int i = 0; i < count; ++i)
        {
            voices.push_back (std::make_unique<Synth404>());
            voices.back()->prepare (rate);
            sounds[(size_t) (i % 4)].addVoice (voices.back().get());
            outputs.emplace_back (512);
        }
        applyUpdates();

        for (int i = 0; i < count; ++i)
        {
            const int note = 24 + 9 * i;
            voices[(size_t) i]->start (&bends[(size_t) (i % 4)], 0.3f + 0.06f * (float) i, true);
            voices[(size_t) i]->setNote (note, i % 3 == 0 ? -1.0f : (float) (note - 12));
        }
    }

    void applyUpdates()
    {
        for (auto& s : sounds)
            s.applyPendingUpdates();
    }

    void advance (int numSamples)
    {
        for (auto& s : sounds)
            s.advanceLfos (numSamples);
    }

    // What happens between chunks: releases, a retrigger, new values, bends; then sources
    // switched while their gains still ramp, modulation switched over, a pulse held high,
    // a wrapping audio-rate LFO, and legato notes that glide across the saw's tables.
    void event (int chunk)
    {
        switch (chunk)
        {
            case 3:  bends[1].store (0.4f); break;
            case 5:  sounds[0].setFrequency (0.9f); sounds[2].setEmphasis (0.9f); applyUpdates(); break;
            case 8:  for (size_t i = 0; i < voices.size(); i += 2) voices[i]->release (false); break;
            case 11: voices.back()->start (&bends[3], 1.0f, true); voices.back()->setNote (50, 62.0f); break;
            case 14: sounds[1].setDrive (0.2f); sounds[3].setTune (5.0f); applyUpdates(); break;
            case 17: for (size_t i = 1; i < voices.size(); i += 2) voices[i]->release (true); break;
            case 20: sounds[0].setOscillatorMode (Mode::Pulse); sounds[2].setOscillatorMode (Mode::Saw); applyUpdates(); break;
            case 22: sounds[0].setOscillatorMode (Mode::Noise); sounds[3].setOscillatorMode (Mode::Pulse); applyUpdates(); break;
            case 25: sounds[1].setOscillatorModulationMode (Modulation::FM); sounds[1].setLfo1Rate (150000.0f);
                     sounds[1].setOscillatorMode (Mode::Saw); sounds[2].setOscillatorModulationMode (Modulation::PWM);
                     sounds[2].setLfo1Level (1.0f); sounds[2].setOscillatorMode (Mode::Pulse); applyUpdates(); break;
            case 28: sounds[2].setPulseWidth (1.0f); sounds[3].setEmphasis (0.1f); sounds[0].setTracking (Tracking::Off); applyUpdates(); break;
            case 30: legato (0, 110, 30.0f); legato (1, 20, 100.0f); break;
            case 34: sounds[0].setOscillatorMode (Mode::Saw); sounds[0].setGlide (0.01f); sounds[3].setAttack (0.0f); applyUpdates();
                     legato (2, 96, 12.0f); break;
            case 38: for (size_t i = 0; i < voices.size(); i += 3) voices[i]->start (&bends[0], 0.8f, true); break;
            case 45: for (size_t i = 0; i < voices.size(); ++i) voices[i]->release (i % 2 == 0); break;
            default: break;
        }
    }

    // A new note without a retrigger on voice i, if there is one, gliding from another.
    void legato (size_t i, int note, float from)
    {
        if (i >= voices.size())
            return;
        voices[i]->start (&bends[i % 4], 0.7f, false);
        voices[i]->setNote (note, from);
    }

    std::array<Synth404::Sound, 4> sounds;
    std::array<std::atomic<float>, 4> bends { -0.3f, 0.0f, 0.25f, 1.0f };
    std::vector<std::unique_ptr<Synth404>> voices; // leave the sounds before the sounds go
    std::vector<std::vector<float>> outputs;
};

struct CountRow
{
    const char* name;
    int voices;
};

class GroupedVoices : public ::testing::TestWithParam<CountRow> {};

// Runs the check once on each code path the processor has.
template <typename Check>
void forEachPath (Check check)
{
    for (const auto path : VoiceRenderPaths::all)
    {
        const ScopedVoicePath forced (path);
        if (! forced.isRunning())
            continue;
        SCOPED_TRACE (std::string ("path ") + VoiceRenderPaths::getName (path));
        check();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

void renderGroupedAndAlone (int count)
{
    Ensemble grouped (count), alone (count);

    std::vector<Synth404*> groupedVoices;
    std::vector<float*> groupedOutputs;
    for (int i = 0; i < count; ++i)
    {
        groupedVoices.push_back (grouped.voices[(size_t) i].get());
        groupedOutputs.push_back (grouped.outputs[(size_t) i].data());
    }

    int rendered = 0;
    for (int chunk = 0; chunk < 60; ++chunk)
    {
        grouped.event (chunk);
        alone.event (chunk);

        const int length = chunkLengths[(size_t) chunk % std::size (chunkLengths)];
        Synth404::renderGroup (groupedVoices.data(), groupedOutputs.data(), count, length);
        for (int i = 0; i < count; ++i)
            alone.voices[(size_t) i]->render (alone.outputs[(size_t) i].data(), length);

        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (sameBits (grouped.outputs[(size_t) i].data(), alone.outputs[(size_t) i].data(), length))
                << "voice " << i << " in the chunk from sample " << rendered;

        grouped.advance (length);
        alone.advance (length);
        rendered += length;
    }
}

TEST_P (GroupedVoices, RenderAsEachAloneOnEveryPath)
{
    const int count = GetParam().voices;
    forEachPath ([count] { renderGroupedAndAlone (count); });
}

//==============================================================================
// The engine's own pool against a pool that renders its voices one by one, both under a
// multi-device controller in Revolver mode, with more notes than voices so that voices
// are stolen, released and retired within groups.
class OneByOnePool final : public VoiceManager::VoicePool
{
public:
    explicit OneByOnePool (std::array<Synth404::Sound, 4>& soundsToUse) : sounds (soundsToUse) {}

protected:
    std::unique_ptr<VoiceManager::Voice> createVoice() override { return std::make_unique<Synth404>(); }

    // As the engine's pool, apart from the grouping.
    void advance (int numSamples) override
    {
        for (auto& sound : sounds)
        {
            sound.advanceLfos (numSamples);
            sound.publishVoiceSummary();
        }
    }

private:
    std::array<Synth404::Sound, 4>& sounds;
};

template <typename Pool>
struct PooledDevices
{
    explicit PooledDevices (int numVoices)
    {
        setUpDevices (sounds);
        pool.setNumberOfVoices (numVoices);
        pool.prepare (rate, 2);
        multi.requestVoiceMode (MultiSoundVoiceController::tVoiceAllocationMode::Revolver);
        pool.applyPendingChanges();
        multi.setPitchBend (0.2f);
    }

    // The block start of the engine, then the block.
    void renderBlock (int numSamples)
    {
        for (auto& s : sounds)
            s.applyPendingUpdates();
        pool.applyPendingChanges();
        buffer.setSize (2, numSamples, false, false, true);
        buffer.clear();
        pool.process (buffer, 0, numSamples);
    }

    std::array<Synth404::Sound, 4> sounds;
    Pool pool { sounds };
    MultiSoundVoiceController multi { pool, { &sounds[0], &sounds[1], &sounds[2], &sounds[3] }, 7 };
    juce::AudioBuffer<float> buffer;
};

class PooledVoices : public ::testing::TestWithParam<CountRow> {};

void renderPooledGroupedAndOneByOne (int count)
{
    PooledDevices<AudioEngine::VoicePool> grouped (count);
    PooledDevices<OneByOnePool> alone (count);

    const auto play = [] (auto& devices, int block)
    {
        if (block < 14)
            devices.multi.noteOn (30 + 5 * block, 0.5f + 0.03f * (float) block);
        if (block >= 8 && block < 14)
            devices.multi.noteOff (30 + 5 * (block - 8));
    };

    int rendered = 0;
    for (int block = 0; block < 40; ++block)
    {
        play (grouped, block);
        play (alone, block);
        const int length = 700 + 37 * block; // splits into chunks of 512 and a rest
        grouped.renderBlock (length);
        alone.renderBlock (length);

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_TRUE (sameBits (grouped.buffer.getReadPointer (channel), alone.buffer.getReadPointer (channel), length))
                << "channel " << channel << " in the block from sample " << rendered;
        rendered += length;
    }
    EXPECT_GT (grouped.multi.getNumActiveVoices(), 0);
}

TEST_P (PooledVoices, TheEnginesGroupedPoolRendersAsOneByOneOnEveryPath)
{
    const int count = GetParam().voices;
    forEachPath ([count] { renderPooledGroupedAndOneByOne (count); });
}

// Group sizes below, at and beyond each path's narrow and wide kernels (4 and 8 lanes on
// SSE2, 8 and 16 on AVX2).
const CountRow countRows[] = { { "One", 1 }, { "Three", 3 }, { "Eight", 8 }, { "EightAndThree", 11 }, { "SixteenAndThree", 19 } };
INSTANTIATE_TEST_SUITE_P (Rows, GroupedVoices, ::testing::ValuesIn (countRows), rowName);
INSTANTIATE_TEST_SUITE_P (Rows, PooledVoices, ::testing::ValuesIn (countRows), rowName);

//==============================================================================
// The ensembles' sound, pinned: every voice's samples over the scripted chunks, hashed per
// group size and compared with golden/RenderGroupReferences.txt. The hashes were taken
// from the voices as they rendered before their front end ran in lanes; they must hold on
// every code path, and with the plain-loop lanes. ZARN_REGENERATE_GOLDEN=1 rewrites the
// file (review why the sound changed first).
juce::File groupGoldenFile()
{
    return juce::File (ZARN_VOICE_GOLDEN_FOLDER).getChildFile ("RenderGroupReferences.txt");
}

// FNV-1a over the bits of every voice's samples, chunk after chunk.
std::uint64_t hashEnsemble (int count)
{
    Ensemble ensemble (count);
    std::vector<Synth404*> voices;
    std::vector<float*> outputs;
    for (int i = 0; i < count; ++i)
    {
        voices.push_back (ensemble.voices[(size_t) i].get());
        outputs.push_back (ensemble.outputs[(size_t) i].data());
    }

    std::uint64_t hash = 14695981039346656037ull;
    for (int chunk = 0; chunk < 60; ++chunk)
    {
        ensemble.event (chunk);
        const int length = chunkLengths[(size_t) chunk % std::size (chunkLengths)];
        Synth404::renderGroup (voices.data(), outputs.data(), count, length);
        for (const auto* output : outputs)
            for (int n = 0; n < length; ++n)
            {
                std::uint32_t bits;
                std::memcpy (&bits, output + n, sizeof (bits));
                for (int byte = 0; byte < 4; ++byte)
                {
                    hash ^= (bits >> (8 * byte)) & 0xFFu;
                    hash *= 1099511628211ull;
                }
            }
        ensemble.advance (length);
    }
    return hash;
}

std::string hexOf (std::uint64_t value)
{
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

class GroupReference : public ::testing::TestWithParam<CountRow>
{
protected:
    // The saw tables depend on the FFT's code path; the hashes hold for the baseline one.
    static void SetUpTestSuite() { ASSERT_TRUE (Quellmark::Fft::pinProcessorClass (Quellmark::Fft::ProcessorClassSSE2)); }
};

bool regeneratingGolden()
{
    const char* regenerate = std::getenv ("ZARN_REGENERATE_GOLDEN");
    return regenerate != nullptr && std::string (regenerate) == "1";
}

void rewriteGroupGoldenHashes()
{
    juce::String text;
    for (const auto& row : countRows)
        text << row.name << " " << hexOf (hashEnsemble (row.voices)) << "\n";
    ASSERT_TRUE (groupGoldenFile().replaceWithText (text, false, false, "\n"));
}

TEST_P (GroupReference, KeepsTheGoldenHashOnEveryPath)
{
    if (regeneratingGolden())
    {
        static const bool rewritten = (rewriteGroupGoldenHashes(), true);
        (void) rewritten;
        GTEST_SKIP() << "rewrote " << groupGoldenFile().getFullPathName();
    }

    juce::StringArray lines;
    lines.addLines (groupGoldenFile().loadFileAsString());
    std::string expected;
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (" ", false, false) == GetParam().name)
            expected = line.fromFirstOccurrenceOf (" ", false, false).trim().toStdString();
    ASSERT_FALSE (expected.empty()) << "no hash for " << GetParam().name << " in " << groupGoldenFile().getFullPathName();

    const int count = GetParam().voices;
    forEachPath ([&] { EXPECT_EQ (hexOf (hashEnsemble (count)), expected); });
}

INSTANTIATE_TEST_SUITE_P (Rows, GroupReference, ::testing::ValuesIn (countRows), rowName);

//==============================================================================
// The filter step on eight lanes at once against eight scalar filters, sample by sample,
// with coefficients that change every sample and inputs from silence and denormal sizes
// up to far into the input saturation, with and without flushing denormals.
void compareLanesWithScalarFilters (unsigned seed)
{
    constexpr int lanes = FloatLanes::size;
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto input = [&]
    {
        const float magnitude = std::pow (10.0f, -40.0f + 43.0f * unit (random));
        switch (random() % 4)
        {
            case 0: return 0.0f;
            case 1: return random() % 2 == 0 ? -0.0f : 1.0e-40f;
            default: return unit (random) < 0.5f ? -magnitude : magnitude;
        }
    };

    std::array<LadderFilter, lanes> filters;
    for (auto& f : filters)
        f.prepare (4.0f * rate);
    LadderFilter::State<FloatLanes> laneState;

    for (int n = 0; n < 20000; ++n)
    {
        alignas (16) float coefficient[6][lanes], x[lanes], laneOut[lanes];
        for (int l = 0; l < lanes; ++l)
        {
            auto& f = filters[(size_t) l];
            f.setCutoff (20.0f * std::pow (800.0f, unit (random)));
            f.setEmphasis (unit (random) < 0.2f ? 1.0f : unit (random));
            const auto& c = f.getCoefficients();
            const float values[6] = { c.G, c.G74, c.h, c.shelfBlend, c.shelfMinusOne, c.k };
            for (int i = 0; i < 6; ++i)
                coefficient[i][l] = values[i];
            x[l] = input();
        }
        const LadderFilter::Coefficients<FloatLanes> c { FloatLanes::load (coefficient[0]), FloatLanes::load (coefficient[1]),
                                                         FloatLanes::load (coefficient[2]), FloatLanes::load (coefficient[3]),
                                                         FloatLanes::load (coefficient[4]), FloatLanes::load (coefficient[5]) };
        LadderFilter::step (c, laneState, FloatLanes::load (x)).store (laneOut);

        for (int l = 0; l < lanes; ++l)
        {
            const float scalarOut = filters[(size_t) l].processSample (x[l]);
            ASSERT_TRUE (sameBits (&laneOut[l], &scalarOut, 1)) << "lane " << l << " at sample " << n << ": " << laneOut[l] << " against " << scalarOut;
        }
    }

    alignas (16) float laneValues[lanes];
    const auto expectState = [&] (const FloatLanes& lanesValue, auto field)
    {
        lanesValue.store (laneValues);
        for (int l = 0; l < lanes; ++l)
            EXPECT_TRUE (sameBits (&laneValues[l], &field (filters[(size_t) l].getState()), 1)) << "lane " << l;
    };
    for (size_t i = 0; i < 4; ++i)
        expectState (laneState.s[i], [i] (auto& z) -> float& { return z.s[i]; });
    expectState (laneState.z74, [] (auto& z) -> float& { return z.z74; });
    expectState (laneState.zF, [] (auto& z) -> float& { return z.zF; });
}

TEST (FilterLanes, EachLaneStepsAsTheScalarFilter)
{
    compareLanesWithScalarFilters (1);
}

TEST (FilterLanes, EachLaneStepsAsTheScalarFilterWithDenormalsFlushed)
{
    const juce::ScopedNoDenormals noDenormals;
    compareLanesWithScalarFilters (2);
}

} // namespace
