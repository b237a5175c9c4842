// The audio engine as a host drives it: bus layouts, the block loop with its MIDI splits,
// the master gain ramp, metering, note routing over receive channels and voice modes, the
// on-screen keyboard's hand-over, stopping voices, mapped controllers and a long render.

#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

#include "NamedRows.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using juce::MidiMessage;
using Devices = std::vector<int>; // device numbers 1..4

constexpr double defaultRate = 44100.0;
constexpr int blockSize = 512;
constexpr int middleC = 60;
// Loud enough to be a note, far above any resampler residue.
constexpr float audible = 1.0e-3f;
// Samples from a note's event to its first output: the resamplers' and the voice's delay.
constexpr int onsetLatency = 16;

// Normalized Voice_Mode values.
constexpr float unison = 0.0f, split = 0.2f, revolver = 0.4f;

MidiMessage noteOn (int channel, int note) { return MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
MidiMessage noteOff (int channel, int note) { return MidiMessage::noteOff (channel, note); }

juce::MidiBuffer midiAt (std::initializer_list<std::pair<int, MidiMessage>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [position, message] : events)
        midi.addEvent (message, position);
    return midi;
}

// The events in the order given, as a misbehaving host could hand them over; addEvent
// would sort them by position.
juce::MidiBuffer unsortedMidi (const std::vector<std::pair<int, MidiMessage>>& events)
{
    juce::MidiBuffer midi;
    for (const auto& [position, message] : events)
    {
        const auto size = (juce::uint16) message.getRawDataSize();
        const juce::int32 time = position;
        const int offset = midi.data.size();
        midi.data.insertMultiple (-1, 0, (int) (sizeof (time) + sizeof (size)) + size);
        auto* d = midi.data.begin() + offset;
        std::memcpy (d, &time, sizeof (time));
        std::memcpy (d + sizeof (time), &size, sizeof (size));
        std::memcpy (d + sizeof (time) + sizeof (size), message.getRawData(), size);
    }
    return midi;
}

float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    float result = 0.0f;
    for (int i = start; i < end; ++i)
        result = std::max (result, std::abs (buffer.getSample (channel, i)));
    return result;
}

float peak (const juce::AudioBuffer<float>& buffer)
{
    float result = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result = std::max (result, peak (buffer, channel, 0, buffer.getNumSamples()));
    return result;
}

float rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return (float) std::sqrt (sum / std::max (1, end - start));
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

// The first sample index at which any channel is not exactly 0; the length when none is.
int firstNonZero (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (buffer.getSample (channel, i) != 0.0f)
                return i;
    return buffer.getNumSamples();
}

//==============================================================================
// One engine with a settings folder of its own; the real home is never touched.
class EngineTest : public ::testing::Test
{
protected:
    EngineTest()
        : engine (makeEngine())
    {
    }

    std::unique_ptr<AudioEngine> makeEngine() const { return std::make_unique<AudioEngine> (scratchLocations (folder)); }

    static void prepare (AudioEngine& e, double rate = defaultRate, int block = blockSize)
    {
        e.setRateAndBufferSizeDetails (rate, block);
        e.prepareToPlay (rate, block);
    }

    void prepare (double rate = defaultRate, int block = blockSize) { prepare (*engine, rate, block); }

    // One block of the engine's output channels, as a host calls processBlock.
    static juce::AudioBuffer<float> render (AudioEngine& e, int numSamples, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (std::max (1, e.getTotalNumOutputChannels()), numSamples);
        e.processBlock (buffer, midi);
        return buffer;
    }

    juce::AudioBuffer<float> render (int numSamples, juce::MidiBuffer midi = {})
    {
        return render (*engine, numSamples, std::move (midi));
    }

    // numSamples in host-sized blocks, without MIDI; the peak of them all.
    float renderWithoutMidi (int numSamples)
    {
        float result = 0.0f;
        for (int done = 0; done < numSamples;)
        {
            const int n = std::min (blockSize, numSamples - done);
            result = std::max (result, peak (render (n)));
            done += n;
        }
        return result;
    }

    Devices activeDevices() const
    {
        Devices found;
        for (int d = 0; d < AudioEngine::numDevices; ++d)
            if (engine->isAnyVoiceActive (d))
                found.push_back (d + 1);
        return found;
    }

    // The notes of the voices whose keys are held, ascending (a note on several devices once).
    std::vector<int> heldNotes() const
    {
        std::vector<int> notes;
        engine->visitVoiceLists ([&notes] (const VoiceManager::Voice& voice, int list)
        {
            if (list >= 0 && voice.getState() == VoiceManager::Voice::held)
                notes.push_back (voice.note);
        });
        std::sort (notes.begin(), notes.end());
        notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
        return notes;
    }

    void setParameter (int index, float value) { engine->setParameterValue (index, value); }

    void setOnEveryDevice (int parameter, float value)
    {
        for (int device = 1; device <= AudioEngine::numDevices; ++device)
            setParameter (ParameterTable::deviceParameterIndex (device, parameter), value);
    }

    const ScratchFolder scratch { "ZarnAudioEngineTest" }; // outlives the engine
    const juce::File folder = scratch / "Quellmark";
    std::unique_ptr<AudioEngine> engine;
};

//==============================================================================
// Bus layouts

struct LayoutRow
{
    const char* name;
    std::vector<juce::AudioChannelSet> inputs, outputs;
    bool accepted;
};

class BusLayout : public EngineTest, public ::testing::WithParamInterface<LayoutRow> {};

TEST_P (BusLayout, OnlyMonoOrStereoOutputWithoutInput)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (GetParam().inputs.data(), (int) GetParam().inputs.size());
    layout.outputBuses.addArray (GetParam().outputs.data(), (int) GetParam().outputs.size());

    EXPECT_EQ (engine->isBusesLayoutSupported (layout), GetParam().accepted);
}

using Set = juce::AudioChannelSet;

INSTANTIATE_TEST_SUITE_P (AudioEngine, BusLayout, ::testing::Values (
    LayoutRow { "MonoOut", {}, { Set::mono() }, true },
    LayoutRow { "StereoOut", {}, { Set::stereo() }, true },
    LayoutRow { "DisabledInputStereoOut", { Set::disabled() }, { Set::stereo() }, true },
    LayoutRow { "MonoInStereoOut", { Set::mono() }, { Set::stereo() }, false },
    LayoutRow { "StereoInMonoOut", { Set::stereo() }, { Set::mono() }, false },
    LayoutRow { "NoOutputBus", {}, {}, false },
    LayoutRow { "DisabledOutput", {}, { Set::disabled() }, false },
    LayoutRow { "TwoDiscreteChannels", {}, { Set::discreteChannels (2) }, false },
    LayoutRow { "Lcr", {}, { Set::createLCR() }, false },
    LayoutRow { "Quadraphonic", {}, { Set::quadraphonic() }, false },
    LayoutRow { "FivePointOne", {}, { Set::create5point1() }, false }), rowName);

struct OutputRow
{
    const char* name;
    juce::AudioChannelSet output;
};

class OutputChannels : public EngineTest, public ::testing::WithParamInterface<OutputRow> {};

TEST_P (OutputChannels, ANoteSoundsOnEveryChannel)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (GetParam().output);
    ASSERT_TRUE (engine->setBusesLayout (layout));
    prepare();

    const auto block = render (4 * blockSize, midiAt ({ { 0, noteOn (1, middleC) } }));

    ASSERT_EQ (block.getNumChannels(), GetParam().output.size());
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        EXPECT_GT (peak (block, channel, 0, block.getNumSamples()), audible) << "channel " << channel;
    EXPECT_TRUE (allFinite (block));
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, OutputChannels, ::testing::Values (
    OutputRow { "Mono", Set::mono() },
    OutputRow { "Stereo", Set::stereo() }), rowName);

//==============================================================================
// The block loop

TEST_F (EngineTest, BeforePrepareABlockIsExactSilenceAndItsNotesAreDropped)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.75f, blockSize);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), std::numeric_limits<float>::quiet_NaN(), blockSize);
    auto midi = midiAt ({ { 0, noteOn (1, middleC) } });

    engine->processBlock (buffer, midi);

    EXPECT_TRUE (allFinite (buffer));
    EXPECT_EQ (peak (buffer), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (activeDevices(), Devices {});

    // The dropped note does not turn up once audio starts; a new one plays.
    prepare();
    EXPECT_EQ (peak (render (blockSize)), 0.0f);
    EXPECT_EQ (activeDevices(), Devices {});

    const auto block = render (blockSize, midiAt ({ { 0, noteOn (1, middleC) } }));
    EXPECT_GT (peak (block), audible);
    EXPECT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));
}

TEST_F (EngineTest, ANoteSoundsFromItsOwnSample)
{
    prepare();
    auto reference = makeEngine();
    prepare (*reference);

    const auto atStart = render (*reference, blockSize, midiAt ({ { 0, noteOn (1, middleC) } }));
    const auto at100 = render (blockSize, midiAt ({ { 100, noteOn (1, middleC) } }));

    EXPECT_EQ (firstNonZero (at100), 100 + firstNonZero (atStart));
    EXPECT_LT (firstNonZero (atStart), onsetLatency);

    // The same note, just later: the block loop renders up to the event and no further.
    for (int i = 0; i + 100 < blockSize; ++i)
        ASSERT_NEAR (at100.getSample (0, i + 100), atStart.getSample (0, i), 1.0e-6f) << "sample " << i;
}

// Positions as hosts may hand them over; `reference` is the same in well-formed MIDI
// (sorted, inside a block) and must sound identical over two blocks.
struct PositionEvent
{
    int block;
    int position;
    int note;
};

struct PositionRow
{
    const char* name;
    std::vector<PositionEvent> raw;       // block 0 only, in this order
    std::vector<PositionEvent> reference; // sorted per block
    int onset;                            // where the first note takes effect; blockSize: after block 0
};

class EventPositions : public EngineTest, public ::testing::WithParamInterface<PositionRow> {};

TEST_P (EventPositions, AreClampedIntoTheBlockInArrivalOrder)
{
    prepare();
    auto reference = makeEngine();
    prepare (*reference);

    std::vector<std::pair<int, MidiMessage>> raw;
    for (const auto& event : GetParam().raw)
        raw.emplace_back (event.position, noteOn (1, event.note));

    std::vector<juce::AudioBuffer<float>> got, expected;
    for (int block = 0; block < 2; ++block)
    {
        juce::MidiBuffer referenceMidi;
        for (const auto& event : GetParam().reference)
            if (event.block == block)
                referenceMidi.addEvent (noteOn (1, event.note), event.position);

        got.push_back (render (blockSize, block == 0 ? unsortedMidi (raw) : juce::MidiBuffer {}));
        expected.push_back (render (*reference, blockSize, referenceMidi));
    }

    // Nothing before the event; the note right after it, not at some later event.
    const int onset = GetParam().onset;
    EXPECT_GE (firstNonZero (got[0]), onset);
    if (onset + onsetLatency <= blockSize)
        EXPECT_LT (firstNonZero (got[0]), onset + onsetLatency);
    else
        EXPECT_LT (firstNonZero (got[1]), onset + onsetLatency - blockSize);

    for (int block = 0; block < 2; ++block)
    {
        EXPECT_TRUE (allFinite (got[(size_t) block]));
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (got[(size_t) block].getSample (channel, i), expected[(size_t) block].getSample (channel, i))
                    << "block " << block << " channel " << channel << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, EventPositions, ::testing::Values (
    PositionRow { "AtStart", { { 0, 0, 60 } }, { { 0, 0, 60 } }, 0 },
    PositionRow { "InsideTheBlock", { { 0, 100, 60 } }, { { 0, 100, 60 } }, 100 },
    PositionRow { "TwoNotesInTurn", { { 0, 100, 60 }, { 0, 300, 64 } }, { { 0, 100, 60 }, { 0, 300, 64 } }, 100 },
    PositionRow { "AtTheLastSample", { { 0, blockSize - 1, 60 } }, { { 0, blockSize - 1, 60 } }, blockSize - 1 },
    PositionRow { "ChordAtOneSample", { { 0, 200, 60 }, { 0, 200, 64 }, { 0, 200, 67 } },
                  { { 0, 200, 60 }, { 0, 200, 64 }, { 0, 200, 67 } }, 200 },
    PositionRow { "NegativeGoesToTheStart", { { 0, -40, 60 } }, { { 0, 0, 60 } }, 0 },
    PositionRow { "PastTheEndGoesAfterTheLastSample", { { 0, blockSize + 88, 60 } }, { { 1, 0, 60 } }, blockSize },
    PositionRow { "HugePositionGoesAfterTheLastSample", { { 0, 1 << 30, 60 } }, { { 1, 0, 60 } }, blockSize },
    PositionRow { "EarlierAfterLaterWaitsForTheLater", { { 0, 300, 60 }, { 0, 100, 64 } },
                  { { 0, 300, 60 }, { 0, 300, 64 } }, 300 },
    PositionRow { "NegativeAfterLater", { { 0, 50, 60 }, { 0, -7, 64 }, { 0, 20, 67 } },
                  { { 0, 50, 60 }, { 0, 50, 64 }, { 0, 50, 67 } }, 50 }), rowName);

TEST_F (EngineTest, AnEmptyBlockRendersNothingButTakesItsEvents)
{
    prepare();
    render (blockSize);

    juce::AudioBuffer<float> empty (2, 0);
    auto midi = midiAt ({ { 0, noteOn (1, middleC) } });
    engine->processBlock (empty, midi);

    EXPECT_EQ (empty.getNumSamples(), 0);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (engine->getLevelMeterSource().getLevel (0), 0.0f);

    const auto next = render (blockSize);
    EXPECT_TRUE (allFinite (next));
    EXPECT_GT (peak (next), audible);
}

//==============================================================================
// Master gain

struct RampRow
{
    const char* name;
    double rate;
    int rampSamples;
    double earlierRate = 0.0; // prepared at this rate first, when not 0
};

class MasterGainRamp : public EngineTest, public ::testing::WithParamInterface<RampRow> {};

TEST_P (MasterGainRamp, ReachesTheTargetAfterTenMillisecondsOfSamples)
{
    const int length = GetParam().rampSamples;
    if (GetParam().earlierRate != 0.0)
        prepare (GetParam().earlierRate);
    prepare (GetParam().rate);
    render (blockSize, midiAt ({ { 0, noteOn (1, middleC) } }));
    renderWithoutMidi (4 * blockSize); // a steady note
    const float startGain = engine->getCurrentGain();

    setParameter (ParameterTable::masterVolumeIndex, 5.0f / 7.0f); // -10 dB
    const float target = engine->getTargetGain();
    ASSERT_NEAR (target, std::pow (10.0f, -0.5f), 1.0e-5f);
    EXPECT_EQ (engine->getCurrentGain(), startGain); // nothing moves before a block

    render (100);
    const float afterFirstRange = engine->getCurrentGain();
    EXPECT_LT (afterFirstRange, startGain);
    EXPECT_GT (afterFirstRange, target);

    renderWithoutMidi (length - 100 - 4);
    for (int i = 0; i < 3; ++i)
    {
        render (1);
        EXPECT_NE (engine->getCurrentGain(), target) << (length - 4 + i + 1) << " samples";
        EXPECT_GT (engine->getCurrentGain(), target);
    }

    const auto last = render (1);
    EXPECT_EQ (engine->getCurrentGain(), target) << length << " samples";

    const auto after = render (blockSize);
    EXPECT_EQ (engine->getCurrentGain(), target);
    EXPECT_GT (peak (after), audible); // the note still plays, only quieter
    EXPECT_TRUE (allFinite (last));
}

// 10 ms of the host rate times the single-precision 0.01, truncated.
INSTANTIATE_TEST_SUITE_P (AudioEngine, MasterGainRamp, ::testing::Values (
    RampRow { "At44100", 44100.0, 440 },
    RampRow { "At48000", 48000.0, 479 },
    RampRow { "At96000", 96000.0, 959 },
    RampRow { "At192000", 192000.0, 1919 },
    RampRow { "At48000AfterA44100Prepare", 48000.0, 479, 44100.0 },
    RampRow { "At44100AfterA96000Prepare", 44100.0, 440, 96000.0 }), rowName);

TEST_F (EngineTest, MasterGainScalesTheOutput)
{
    auto loud = makeEngine();
    setParameter (ParameterTable::masterVolumeIndex, 5.0f / 7.0f);
    prepare();
    prepare (*loud);

    const auto midi = midiAt ({ { 0, noteOn (1, middleC) } });
    const auto quiet = render (blockSize, midi);
    const auto full = render (*loud, blockSize, midi);

    const float gain = engine->getTargetGain();
    for (int i = 0; i < blockSize; ++i)
        ASSERT_FLOAT_EQ (quiet.getSample (0, i), full.getSample (0, i) * gain) << "sample " << i;
}

TEST_F (EngineTest, AVolumeChangeBeforeTheFirstPrepareJumps)
{
    setParameter (ParameterTable::masterVolumeIndex, 5.0f / 7.0f);
    const float target = engine->getTargetGain();
    ASSERT_NEAR (target, std::pow (10.0f, -0.5f), 1.0e-5f);

    prepare();
    EXPECT_EQ (engine->getCurrentGain(), target);
    render (1);
    EXPECT_EQ (engine->getCurrentGain(), target);
}

//==============================================================================
// Metering

TEST_F (EngineTest, TheMeterFollowsEachFinishedBlockOnce)
{
    prepare();
    render (blockSize);
    EXPECT_EQ (engine->getLevelMeterSource().getLevel (0), 0.0f);
    EXPECT_EQ (engine->getLevelMeterSource().getLevel (1), 0.0f);

    // The note splits the blocks into ranges; the meter still sees each block once, as
    // it leaves the engine (after the master gain).
    const float decay = std::exp (-1.0f / ((float) defaultRate * 0.15f));
    float expected[2] { 0.0f, 0.0f };
    const int positions[] { 100, 0, 300 };
    for (const int position : positions)
    {
        const auto block = render (blockSize, midiAt ({ { position, noteOn (1, middleC + position % 12) } }));
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
                expected[channel] = std::max (expected[channel] * decay, block.getSample (channel, i) * block.getSample (channel, i));
            EXPECT_FLOAT_EQ (engine->getLevelMeterSource().getLevel (channel), expected[channel]) << "channel " << channel;
            EXPECT_GT (engine->getLevelMeterSource().getLevel (channel), audible * audible);
        }
    }
}

TEST_F (EngineTest, AMonoEngineMetersOnlyTheFirstChannel)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (Set::mono());
    ASSERT_TRUE (engine->setBusesLayout (layout));
    prepare();

    render (blockSize, midiAt ({ { 0, noteOn (1, middleC) } }));
    EXPECT_GT (engine->getLevelMeterSource().getLevel (0), audible * audible);
    EXPECT_EQ (engine->getLevelMeterSource().getLevel (1), 0.0f);
}

// A sound device that goes away mid-note (a JACK server that stops) calls no block again:
// the meter must not stay lit at the last one's level.
TEST_F (EngineTest, TheMeterIsDarkOnceAudioStopsMidNote)
{
    prepare();
    render (blockSize, midiAt ({ { 0, noteOn (1, middleC) } }));
    ASSERT_GT (engine->getLevelMeterSource().getLevel (0), audible * audible);

    engine->releaseResources();
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (engine->getLevelMeterSource().getLevel (channel), 0.0f) << "channel " << channel;
        EXPECT_EQ (engine->getLevelMeterSource().getClipCounter (channel), 0) << "channel " << channel;
    }
}

//==============================================================================
// Note routing over the receive channels: devices 2 and 4 listen on channel 3.

struct RoutingRow
{
    const char* name;
    int globalChannel;
    int noteChannel;
    Devices expected;
};

class NoteRouting : public EngineTest, public ::testing::WithParamInterface<RoutingRow> {};

TEST_P (NoteRouting, ReachesTheControllerOfItsChannel)
{
    engine->setMidiReceiveChannel (0, GetParam().globalChannel, false);
    engine->setMidiReceiveChannel (2, 3, false);
    engine->setMidiReceiveChannel (4, 3, false);
    prepare(); // Unison: the multi-device controller plays every device

    const int channel = GetParam().noteChannel;
    const auto block = render (blockSize, midiAt ({ { 0, noteOn (channel, middleC) } }));
    EXPECT_EQ (activeDevices(), GetParam().expected);
    EXPECT_EQ (peak (block) > audible, ! GetParam().expected.empty());

    // The note-off takes the same road.
    render (blockSize, midiAt ({ { 0, noteOff (channel, middleC) } }));
    EXPECT_EQ (activeDevices(), Devices {});
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, NoteRouting, ::testing::Values (
    RoutingRow { "DeviceChannelPlaysItsDevices", 1, 3, { 2, 4 } },
    RoutingRow { "UnheardChannelIsDropped", 1, 5, {} },
    RoutingRow { "GlobalChannelGoesToTheMultiController", 1, 1, { 1, 2, 3, 4 } },
    RoutingRow { "GlobalChannelSixteen", 16, 16, { 1, 2, 3, 4 } },
    RoutingRow { "GlobalSixteenDeviceChannel", 16, 3, { 2, 4 } },
    RoutingRow { "OmniTakesTheDeviceChannel", 0, 3, { 1, 2, 3, 4 } },
    RoutingRow { "OmniTakesAnyChannel", 0, 5, { 1, 2, 3, 4 } },
    RoutingRow { "OmniTakesChannelOne", 0, 1, { 1, 2, 3, 4 } }), rowName);

TEST_F (EngineTest, ADeviceOnTheGlobalChannelIsNotPlayedTwice)
{
    engine->setMidiReceiveChannel (0, 1, false);
    engine->setMidiReceiveChannel (1, 1, false);
    setParameter (ParameterTable::voiceModeIndex, split);
    prepare();

    render (blockSize, midiAt ({ { 0, noteOn (1, 100) } }));
    EXPECT_EQ (activeDevices(), Devices { 4 });
    EXPECT_EQ (engine->countSoundingVoices(), 1);
}

//==============================================================================
// Voice modes reach the devices (their allocation rules are tested elsewhere).

struct ModeRow
{
    const char* name;
    float voiceMode;
    std::vector<int> notes;
    Devices expected;
};

class VoiceModes : public EngineTest, public ::testing::WithParamInterface<ModeRow> {};

TEST_P (VoiceModes, NotesLightTheirDevices)
{
    prepare();
    render (blockSize);
    setParameter (ParameterTable::voiceModeIndex, GetParam().voiceMode); // while audio runs

    juce::MidiBuffer midi;
    for (const int note : GetParam().notes)
        midi.addEvent (noteOn (1, note), 10);
    render (blockSize, midi);

    EXPECT_EQ (activeDevices(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, VoiceModes, ::testing::Values (
    ModeRow { "SplitBelowFirstPoint", split, { 31 }, { 1 } },
    ModeRow { "SplitAtFirstPoint", split, { 32 }, { 2 } },
    ModeRow { "SplitBelowSecondPoint", split, { 63 }, { 2 } },
    ModeRow { "SplitBelowThirdPoint", split, { 95 }, { 3 } },
    ModeRow { "SplitTopKey", split, { 127 }, { 4 } },
    ModeRow { "UnisonPlaysAll", unison, { 60 }, { 1, 2, 3, 4 } },
    ModeRow { "RevolverStepsOn", revolver, { 60, 64 }, { 1, 2 } }), rowName);

TEST_F (EngineTest, TwoModeChangesBetweenBlocksStillRestartTheRevolver)
{
    setParameter (ParameterTable::voiceModeIndex, revolver);
    prepare();
    render (blockSize, midiAt ({ { 0, noteOn (1, 60) }, { 0, noteOn (1, 64) } })); // devices 1 and 2
    render (blockSize, midiAt ({ { 0, noteOff (1, 60) }, { 0, noteOff (1, 64) } }));

    // Away and back before the audio thread looks: still a change of mode.
    setParameter (ParameterTable::voiceModeIndex, split);
    setParameter (ParameterTable::voiceModeIndex, revolver);
    render (blockSize, midiAt ({ { 0, noteOn (1, 67) } }));

    EXPECT_EQ (activeDevices(), Devices { 1 });
}

// A mode chosen while audio runs, then a note before the next block: the musician switched
// first, so the note plays in the new mode, whether it comes from the keyboard or MIDI.
struct SameBlockRow
{
    const char* name;
    float modeBefore;
    std::vector<float> changes;
    bool fromMidi;
    int note;
    Devices expected;
};

class ModeChangeAndNoteInOneBlock : public EngineTest, public ::testing::WithParamInterface<SameBlockRow> {};

TEST_P (ModeChangeAndNoteInOneBlock, TheNotePlaysInTheNewMode)
{
    const auto& row = GetParam();
    setParameter (ParameterTable::voiceModeIndex, row.modeBefore);
    prepare();
    render (blockSize, midiAt ({ { 0, noteOn (1, 60) }, { 0, noteOn (1, 64) } })); // the revolver steps on
    render (blockSize, midiAt ({ { 0, noteOff (1, 60) }, { 0, noteOff (1, 64) } }));

    for (const auto mode : row.changes)
        setParameter (ParameterTable::voiceModeIndex, mode);

    if (row.fromMidi)
        render (blockSize, midiAt ({ { 0, noteOn (1, row.note) } }));
    else
    {
        engine->getKeyboardState().noteOn (1, row.note, 0.8f);
        render (blockSize);
    }

    EXPECT_EQ (activeDevices(), row.expected);
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, ModeChangeAndNoteInOneBlock, ::testing::Values (
    SameBlockRow { "SplitTakesAKey", unison, { split }, false, 100, { 4 } },
    SameBlockRow { "SplitTakesAMidiNote", unison, { split }, true, 100, { 4 } },
    SameBlockRow { "UnisonTakesAKey", split, { unison }, false, 31, { 1, 2, 3, 4 } },
    SameBlockRow { "RevolverAwayAndBackRestartsForAKey", revolver, { split, revolver }, false, 67, { 1 } }),
    rowName);

//==============================================================================
// The on-screen keyboard

enum class EngineState
{
    notPrepared,
    suspended,
    nonRealtime,
    released,
    running,
};

struct KeyboardRow
{
    const char* name;
    EngineState state;
    bool appliedAtOnce;
};

class OnScreenKeyboard : public EngineTest, public ::testing::WithParamInterface<KeyboardRow>
{
protected:
    void enterState()
    {
        if (GetParam().state == EngineState::notPrepared)
            return;

        prepare();
        render (blockSize);
        if (GetParam().state == EngineState::suspended)
            engine->suspendProcessing (true);
        if (GetParam().state == EngineState::nonRealtime)
            engine->setNonRealtime (true);
        if (GetParam().state == EngineState::released)
            engine->releaseResources();
    }
};

TEST_P (OnScreenKeyboard, NoteIsQueuedOnlyWhileAudioRuns)
{
    enterState();

    engine->getKeyboardState().noteOn (1, middleC, 0.8f);

    if (GetParam().appliedAtOnce)
    {
        EXPECT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));
        EXPECT_EQ (engine->countSoundingVoices(), 4);
    }
    else
    {
        EXPECT_EQ (activeDevices(), Devices {});
        EXPECT_EQ (engine->countSoundingVoices(), 0);

        const auto block = render (blockSize);
        EXPECT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));
        EXPECT_LT (firstNonZero (block), onsetLatency); // applied before the block renders
    }

    engine->getKeyboardState().noteOff (1, middleC, 0.0f);
    if (GetParam().state != EngineState::notPrepared)
    {
        engine->suspendProcessing (false);
        engine->setNonRealtime (false);
        render (blockSize);
    }
    EXPECT_EQ (activeDevices(), Devices {});
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, OnScreenKeyboard, ::testing::Values (
    KeyboardRow { "NotPrepared", EngineState::notPrepared, true },
    KeyboardRow { "Suspended", EngineState::suspended, true },
    KeyboardRow { "NonRealtime", EngineState::nonRealtime, true },
    KeyboardRow { "Released", EngineState::released, true },
    KeyboardRow { "Running", EngineState::running, false }), rowName);

TEST_F (EngineTest, QueuedKeyboardNotesKeepTheirOrder)
{
    setParameter (ParameterTable::voiceModeIndex, split); // 60 on device 2, 64 on device 3
    prepare();
    render (blockSize);

    // Reversed, the note-off would find nothing to stop and device 2 would hang.
    auto& keyboard = engine->getKeyboardState();
    keyboard.noteOn (1, 60, 0.8f);
    keyboard.noteOff (1, 60, 0.0f);
    keyboard.noteOn (1, 64, 0.8f);
    render (blockSize);

    EXPECT_EQ (activeDevices(), Devices { 3 });
}

// The host stops calling processBlock while audio still counts as running, and the
// on-screen keyboard goes on playing: far more events than the call queue holds.
class KeyboardOverflow : public EngineTest
{
protected:
    KeyboardOverflow()
    {
        prepare();
        render (blockSize);
    }

    // A key pressed over and over (each press is a call, though the voices take only the
    // first), then let go.
    void floodWithoutBlocks (int note)
    {
        auto& keyboard = engine->getKeyboardState();
        for (int i = 0; i < 400; ++i)
            keyboard.noteOn (1, note, 0.8f);
        keyboard.noteOff (1, note, 0.0f);
    }
};

TEST_F (KeyboardOverflow, NoNoteOffIsLost)
{
    auto& keyboard = engine->getKeyboardState();
    keyboard.noteOn (1, 60, 0.8f); // queued
    floodWithoutBlocks (72);
    keyboard.noteOff (1, 60, 0.0f); // no room for it

    EXPECT_GT (engine->getNumCallQueueOverflows(), 0u);

    render (blockSize);
    EXPECT_EQ (heldNotes(), std::vector<int> {});
    EXPECT_EQ (activeDevices(), Devices {});
}

TEST_F (KeyboardOverflow, KeysHeldByMidiOrOnScreenStayHeld)
{
    render (blockSize, midiAt ({ { 0, noteOn (1, 48) } }));
    auto& keyboard = engine->getKeyboardState();
    keyboard.noteOn (1, 60, 0.8f); // queued, and held on screen throughout
    floodWithoutBlocks (72);
    render (blockSize);

    EXPECT_EQ (heldNotes(), (std::vector<int> { 48, 60 }));

    // Once the queue has room again the keyboard is heard as before.
    keyboard.noteOff (1, 60, 0.0f);
    keyboard.noteOn (1, 64, 0.8f);
    render (blockSize);
    EXPECT_EQ (heldNotes(), (std::vector<int> { 48, 64 }));
}

TEST_F (KeyboardOverflow, ARunningQueueCountsNoOverflow)
{
    auto& keyboard = engine->getKeyboardState();
    for (int i = 0; i < 300; ++i)
    {
        keyboard.noteOn (1, 60 + i % 12, 0.8f);
        keyboard.noteOff (1, 60 + i % 12, 0.0f);
        render (16);
    }

    EXPECT_EQ (engine->getNumCallQueueOverflows(), 0u);
    EXPECT_EQ (heldNotes(), std::vector<int> {});
}

// A stop or a new voice count after keys were queued stops those keys too, also when the
// stop found the queue full and was handed over beside it.
struct StopAfterKeysRow
{
    const char* name;
    bool fillQueueFirst;
    void (*stop) (AudioEngine&);
};

class StopAfterQueuedKeys : public KeyboardOverflow, public ::testing::WithParamInterface<StopAfterKeysRow> {};

TEST_P (StopAfterQueuedKeys, StopsThemInTheSameBlock)
{
    engine->getKeyboardState().noteOn (1, 60, 0.8f); // queued, and held on screen throughout
    if (GetParam().fillQueueFirst)
        floodWithoutBlocks (72);
    GetParam().stop (*engine);
    render (blockSize);

    EXPECT_EQ (heldNotes(), std::vector<int> {});
    EXPECT_EQ (activeDevices(), Devices {});
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, StopAfterQueuedKeys, ::testing::Values (
    StopAfterKeysRow { "StopAllQueued", false, [] (AudioEngine& e) { e.stopAllVoices(); } },
    StopAfterKeysRow { "StopAllOnAFullQueue", true, [] (AudioEngine& e) { e.stopAllVoices(); } },
    StopAfterKeysRow { "NewVoiceCount", false, [] (AudioEngine& e) { e.setNumberOfVoices (40); } }),
    rowName);

//==============================================================================
// Stopping voices and the voice count

TEST_F (EngineTest, StopAllVoicesWithoutAudioCompletesAtOnce)
{
    engine->getKeyboardState().noteOn (1, middleC, 0.8f);
    ASSERT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));

    engine->stopAllVoices();

    EXPECT_EQ (activeDevices(), Devices {});
    EXPECT_EQ (engine->countSoundingVoices(), 0);
}

TEST_F (EngineTest, StopAllVoicesWhileAudioRunsTakesEffectInTheNextBlock)
{
    prepare();
    render (blockSize, midiAt ({ { 0, noteOn (1, 60) }, { 0, noteOn (1, 64) } }));
    ASSERT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));
    ASSERT_EQ (engine->countSoundingVoices(), 8);

    engine->stopAllVoices();
    const auto block = render (blockSize);

    EXPECT_EQ (activeDevices(), Devices {});
    EXPECT_EQ (engine->countSoundingVoices(), 0);
    EXPECT_EQ (peak (block, 0, blockSize / 2, blockSize), 0.0f);
    EXPECT_EQ (peak (block, 1, blockSize / 2, blockSize), 0.0f);
}

struct VoiceCountRow
{
    const char* name;
    int requested;
    int expected;
};

class VoiceCount : public EngineTest, public ::testing::WithParamInterface<VoiceCountRow> {};

TEST_P (VoiceCount, IsClampedAndReachesThePool)
{
    setParameter (ParameterTable::voiceModeIndex, split);
    prepare();
    render (blockSize);

    engine->setNumberOfVoices (GetParam().requested);
    EXPECT_EQ (engine->getNumberOfVoices(), GetParam().expected);

    // Every key at once: the pool lends out all it has and no more.
    juce::MidiBuffer midi;
    for (int note = 0; note < 128; ++note)
        midi.addEvent (noteOn (1, note), 0);
    const auto block = render (blockSize, midi);

    EXPECT_EQ (engine->countSoundingVoices(), GetParam().expected);
    EXPECT_TRUE (allFinite (block));
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, VoiceCount, ::testing::Values (
    VoiceCountRow { "Zero", 0, 1 },
    VoiceCountRow { "Negative", -5, 1 },
    VoiceCountRow { "One", 1, 1 },
    VoiceCountRow { "Forty", 40, 40 },
    VoiceCountRow { "Hundred", 100, 100 },
    VoiceCountRow { "AboveMaximum", 101, 100 }), rowName);

//==============================================================================
// Preparing again. Hosts prepare again whenever they like, also at the same rate and
// block size (after releaseResources, on a transport or device restart). The keyboard
// states start afresh then, so nothing may keep sounding for a key they no longer know.

enum class NoteSource
{
    midi,
    keyboard,
    queuedKeyboard, // played, but no block ran before the prepare
};

struct PrepareRow
{
    const char* name;
    NoteSource source;
    bool releaseFirst;
    double newRate;
};

class PrepareAgain : public EngineTest, public ::testing::WithParamInterface<PrepareRow>
{
protected:
    void play (bool on)
    {
        if (GetParam().source == NoteSource::midi)
        {
            render (blockSize, midiAt ({ { 0, on ? noteOn (1, middleC) : noteOff (1, middleC) } }));
            return;
        }

        auto& keyboard = engine->getKeyboardState();
        on ? keyboard.noteOn (1, middleC, 0.8f) : keyboard.noteOff (1, middleC, 0.0f);

        if (GetParam().source == NoteSource::keyboard || ! on)
            render (blockSize);
    }
};

TEST_P (PrepareAgain, LeavesNoVoiceSoundingAndNoKeyHeld)
{
    prepare();
    render (blockSize);
    play (true);
    if (GetParam().source != NoteSource::queuedKeyboard)
    {
        ASSERT_EQ (heldNotes(), std::vector<int> { middleC });
    }

    if (GetParam().releaseFirst)
        engine->releaseResources();
    prepare (GetParam().newRate);

    EXPECT_EQ (engine->countSoundingVoices(), 0);
    render (blockSize);
    EXPECT_EQ (heldNotes(), std::vector<int> {});

    // The key's release finds nothing to stop, and nothing goes on sounding.
    play (false);
    EXPECT_EQ (peak (render (blockSize)), 0.0f);

    // The key plays again: no controller still counts it as down.
    play (true);
    render (blockSize);
    EXPECT_EQ (heldNotes(), std::vector<int> { middleC });
    EXPECT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, PrepareAgain, ::testing::Values (
    PrepareRow { "MidiAfterReleaseSameRate", NoteSource::midi, true, defaultRate },
    PrepareRow { "MidiWithoutReleaseSameRate", NoteSource::midi, false, defaultRate },
    PrepareRow { "MidiNewRate", NoteSource::midi, true, 48000.0 },
    PrepareRow { "KeyboardAfterReleaseSameRate", NoteSource::keyboard, true, defaultRate },
    PrepareRow { "KeyboardWithoutReleaseSameRate", NoteSource::keyboard, false, defaultRate },
    PrepareRow { "QueuedKeyboardSameRate", NoteSource::queuedKeyboard, true, defaultRate }), rowName);

//==============================================================================
// Voice stealing: a note that finds every voice busy takes one that still sounds. That
// must not click: the largest sample-to-sample step in the 5 ms after the steal stays
// within twice the largest in the 5 ms before. Notes through a half-open filter that
// tracks the key, at full sustain, so that the new note's own attack is no louder than
// the notes it interrupts and a cut stands out against the waveform.

struct StealRow
{
    const char* name;
    float oscillatorMode; // normalized: 0.6 saw, 1.0 pulse
    float voiceMode;
    int numVoices;
    std::vector<int> keys;
    bool releaseFirstKey; // the stolen voice is releasing rather than held
    int phase;            // samples played before the steal block, to vary where the steal falls
    int newNote;
    std::vector<int> expectedHeld;
};

class VoiceStealing : public EngineTest, public ::testing::WithParamInterface<StealRow> {};

// Largest |x[i] - x[i - 1]| of channel 0 for i in [start, end).
float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    float result = 0.0f;
    for (int i = std::max (1, start); i < end; ++i)
        result = std::max (result, std::abs (buffer.getSample (0, i) - buffer.getSample (0, i - 1)));
    return result;
}

TEST_P (VoiceStealing, AStolenVoiceChangesNoteWithoutAClick)
{
    const auto& row = GetParam();
    setOnEveryDevice (ParameterTable::frequency, 0.3f);
    setOnEveryDevice (ParameterTable::sustain, 1.0f);
    setOnEveryDevice (ParameterTable::oscillatorMode, row.oscillatorMode);
    setParameter (ParameterTable::voiceModeIndex, row.voiceMode);
    engine->setNumberOfVoices (row.numVoices);
    prepare();

    juce::MidiBuffer chord;
    for (const int key : row.keys)
        chord.addEvent (noteOn (1, key), 0);
    render (blockSize, chord);
    renderWithoutMidi ((int) (0.3 * defaultRate) + row.phase); // attack and decay are over
    if (row.releaseFirstKey)
    {
        render (blockSize, midiAt ({ { 0, noteOff (1, row.keys.front()) } }));
        renderWithoutMidi (4 * blockSize);
    }

    constexpr int stealAt = 256;
    const int window = (int) (0.005 * defaultRate);
    const auto block = render (blockSize, midiAt ({ { stealAt, noteOn (1, row.newNote) } }));
    ASSERT_EQ (heldNotes(), row.expectedHeld);
    ASSERT_EQ (engine->countSoundingVoices(), row.numVoices);

    const float before = largestStep (block, stealAt - window, stealAt);
    const float after = largestStep (block, stealAt, stealAt + window);
    std::cout << "[ steal    ] largest step after / before: " << after / before << std::endl;
    EXPECT_GT (before, audible);
    EXPECT_LE (after, 2.0f * before);
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, VoiceStealing, ::testing::Values (
    StealRow { "OneVoicePulse", 1.0f, revolver, 1, { 60 }, false, 0, 55, { 55 } },
    StealRow { "OneVoicePulseLater", 1.0f, revolver, 1, { 60 }, false, 81, 55, { 55 } },
    StealRow { "OneVoiceSaw", 0.6f, revolver, 1, { 64 }, false, 81, 59, { 59 } },
    StealRow { "OneVoiceReleasingPulse", 1.0f, revolver, 1, { 60 }, true, 0, 55, { 55 } },
    StealRow { "UnisonFifthNotePulse", 1.0f, unison, 16, { 60, 64, 67, 72 }, false, 0, 55, { 55, 64, 67, 72 } }), rowName);

//==============================================================================
// Mapped MIDI controllers

struct ControllerRow
{
    const char* name;
    int channel;
    int value;
    float expected;
};

class MappedController : public EngineTest, public ::testing::WithParamInterface<ControllerRow> {};

TEST_P (MappedController, SetsItsParameterWithoutMarkingThePreset)
{
    constexpr int frequency1 = ParameterTable::deviceParameterIndex (1, ParameterTable::frequency);
    static_assert (frequency1 == 7);
    prepare();
    ASSERT_FALSE (engine->isPresetChanged());

    // Default assignment: parameter k on controller k + 1, any channel.
    render (blockSize, midiAt ({ { 200, MidiMessage::controllerEvent (GetParam().channel, frequency1 + 1, GetParam().value) } }));

    EXPECT_FLOAT_EQ (engine->getParameterValue (frequency1), GetParam().expected);
    EXPECT_FALSE (engine->isPresetChanged());

    engine->setParameterValue (frequency1, 0.3f);
    EXPECT_TRUE (engine->isPresetChanged());
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, MappedController, ::testing::Values (
    ControllerRow { "ChannelOneMinimum", 1, 0, 0.0f },
    ControllerRow { "ChannelSevenMiddle", 7, 64, 64.0f * 129.0f / 16383.0f },
    ControllerRow { "ChannelSixteenMaximum", 16, 127, 1.0f }), rowName);

TEST_F (EngineTest, AMappedControllerChangesTheSound)
{
    prepare();
    constexpr int cutoffController = ParameterTable::deviceParameterIndex (1, ParameterTable::frequency) + 1;
    // One device, so the cutoff of device 1 is all there is to hear.
    setParameter (ParameterTable::voiceModeIndex, split);
    render (blockSize, midiAt ({ { 0, noteOn (1, 24) }, { 0, MidiMessage::controllerEvent (1, cutoffController, 127) } }));
    renderWithoutMidi (8 * blockSize);
    const auto open = render (4 * blockSize);

    render (blockSize, midiAt ({ { 0, MidiMessage::controllerEvent (1, cutoffController, 0) } }));
    renderWithoutMidi (8 * blockSize); // past the voice's 70 ms smoothing
    const auto closed = render (4 * blockSize);

    const float openLevel = rms (open, 0, 0, open.getNumSamples());
    const float closedLevel = rms (closed, 0, 0, closed.getNumSamples());
    EXPECT_GT (openLevel, audible);
    EXPECT_LT (closedLevel, 0.5f * openLevel);
    EXPECT_EQ (activeDevices(), Devices { 1 });
}

//==============================================================================
// Long render

TEST_F (EngineTest, FourDevicesOfChordsAtFullDriveAndEmphasisStayBounded)
{
    for (int device = 1; device <= AudioEngine::numDevices; ++device)
    {
        setParameter (ParameterTable::deviceParameterIndex (device, ParameterTable::drive), 1.0f);
        setParameter (ParameterTable::deviceParameterIndex (device, ParameterTable::emphasis), 1.0f);
    }
    setParameter (ParameterTable::voiceModeIndex, split);
    prepare();

    // Three-note chords in each device's key range.
    juce::MidiBuffer chords;
    for (const int root : { 12, 40, 72, 100 })
        for (const int interval : { 0, 4, 7 })
            chords.addEvent (noteOn (1, root + interval), 0);

    float loudest = peak (render (blockSize, chords));
    bool finite = true;
    for (int done = blockSize; done < 2 * (int) defaultRate; done += blockSize)
    {
        const auto block = render (blockSize);
        finite = finite && allFinite (block);
        loudest = std::max (loudest, peak (block));
    }

    EXPECT_TRUE (finite);
    EXPECT_LT (loudest, 8.0f);
    EXPECT_GT (loudest, audible);
    EXPECT_EQ (activeDevices(), (Devices { 1, 2, 3, 4 }));
    EXPECT_EQ (engine->countSoundingVoices(), 12);
}

//==============================================================================
// What MIDI input holds, as the on-screen keyboard reads it off the audio thread.

struct HeldInputRow
{
    const char* name;
    std::vector<juce::MidiMessage> after; // sent in a second block after the note-on
    bool prepareAgain;
    bool held;
};

class MidiInputNotes : public EngineTest, public ::testing::WithParamInterface<HeldInputRow> {};

const HeldInputRow heldInputRows[] {
    { "HeldUntilReleased", {}, false, true },
    { "NoteOffReleases", { juce::MidiMessage::noteOff (3, 60) }, false, false },
    { "VelocityZeroReleases", { juce::MidiMessage::noteOn (3, 60, (juce::uint8) 0) }, false, false },
    { "AllNotesOffReleases", { juce::MidiMessage::allNotesOff (3) }, false, false },
    { "OtherChannelsNoteOffLeavesIt", { juce::MidiMessage::noteOff (4, 60) }, false, true },
    { "PreparingAgainForgetsIt", {}, true, false },
};

TEST_P (MidiInputNotes, FollowTheInputChannelByChannel)
{
    const auto& row = GetParam();
    prepare();
    EXPECT_FALSE (engine->isMidiInputNoteOn (0xffff, 60));

    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0);
    render (blockSize, first);
    EXPECT_TRUE (engine->isMidiInputNoteOn (1 << 2, 60));
    EXPECT_FALSE (engine->isMidiInputNoteOn (0xffff & ~(1 << 2), 60)) << "only its channel";
    EXPECT_FALSE (engine->isMidiInputNoteOn (0xffff, 61));
    EXPECT_FALSE (engine->getKeyboardState().isNoteOnForChannels (0xffff, 60)) << "never the on-screen keyboard's";

    juce::MidiBuffer second;
    for (const auto& message : row.after)
        second.addEvent (message, 0);
    render (blockSize, second);
    if (row.prepareAgain)
        prepare();

    EXPECT_EQ (engine->isMidiInputNoteOn (0xffff, 60), row.held);
}

INSTANTIATE_TEST_SUITE_P (Rows, MidiInputNotes, ::testing::ValuesIn (heldInputRows), rowName);

} // namespace
