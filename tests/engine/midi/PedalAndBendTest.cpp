// The sustain pedal and pitch bend: a pedal or bend message reaches exactly the voice
// controllers that take the notes of its channel, however the channels were set; and the
// pedal's controller moves only the pedal unless the settings file says otherwise.

#include "common/ApplicationPropertiesUser.h"
#include "engine/AudioEngine.h"
#include "engine/midi/MidiControllerAssignments.h"
#include "engine/midi/MidiMappingTable.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/SettingsKeys.h"

#include "NamedRows.h"
#include "ScratchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <vector>

namespace
{

using juce::MidiMessage;
// 0 the multi-device controller (global channel), 1..4 a device's own controller.
using Controllers = std::vector<int>;

constexpr int pedalController = MidiControllerAssignments::defaultSustainPedalController;
constexpr int sharedChannel = 5; // device 2's channel in every row that sets it

struct ChannelRow
{
    const char* name;
    int global;                 // 0 omni
    std::array<int, 4> devices; // own channels of devices 1..4, 0 none
    int messageChannel;
    Controllers expected;
};

// Device 2 (or devices 2 and 4) on channel 5; the global channel omni, the same 5, or
// another one (3); messages on the device's channel, the global one or a third (9).
const ChannelRow channelRows[] = {
    { "Omni_NoDeviceChannel_MessageOn5", 0, { 0, 0, 0, 0 }, 5, { 0 } },
    { "Omni_NoDeviceChannel_MessageOn9", 0, { 0, 0, 0, 0 }, 9, { 0 } },
    { "Omni_DeviceOn5_MessageOnDeviceChannel", 0, { 0, 5, 0, 0 }, 5, { 0 } },
    { "Omni_DeviceOn5_MessageOnThirdChannel", 0, { 0, 5, 0, 0 }, 9, { 0 } },
    { "Omni_TwoDevicesOn5_MessageOnTheirChannel", 0, { 0, 5, 0, 5 }, 5, { 0 } },
    { "Global5_NoDeviceChannel_MessageOnGlobal", 5, { 0, 0, 0, 0 }, 5, { 0 } },
    { "Global5_NoDeviceChannel_MessageOnThirdChannel", 5, { 0, 0, 0, 0 }, 9, {} },
    { "Global5_DeviceOn5_MessageOnTheSharedChannel", 5, { 0, 5, 0, 0 }, 5, { 0 } },
    { "Global5_DeviceOn5_MessageOnThirdChannel", 5, { 0, 5, 0, 0 }, 9, {} },
    { "Global3_NoDeviceChannel_MessageOnGlobal", 3, { 0, 0, 0, 0 }, 3, { 0 } },
    { "Global3_NoDeviceChannel_MessageOn5", 3, { 0, 0, 0, 0 }, 5, {} },
    { "Global3_DeviceOn5_MessageOnDeviceChannel", 3, { 0, 5, 0, 0 }, 5, { 2 } },
    { "Global3_DeviceOn5_MessageOnGlobal", 3, { 0, 5, 0, 0 }, 3, { 0 } },
    { "Global3_DeviceOn5_MessageOnThirdChannel", 3, { 0, 5, 0, 0 }, 9, {} },
    { "Global3_TwoDevicesOn5_MessageOnTheirChannel", 3, { 0, 5, 0, 5 }, 5, { 2, 4 } },
    { "Global3_DevicesOn5And9_MessageOn9", 3, { 0, 5, 0, 9 }, 9, { 4 } },
};

// The row's channels through setMidiReceiveChannel in one of several orders: the
// preferences dialog changes one channel at a time, and where pedal and bend go must not
// depend on the way there.
using SetChannel = std::function<void (int which, int channel)>;

void setDeviceChannels (const ChannelRow& row, const SetChannel& set)
{
    for (int device = 1; device <= 4; ++device)
        set (device, row.devices[(size_t) device - 1]);
}

struct Order
{
    const char* name;
    std::function<void (const ChannelRow&, const SetChannel&)> apply;
};

const Order orders[] = {
    { "global first", [] (const ChannelRow& row, const SetChannel& set) { set (0, row.global); setDeviceChannels (row, set); } },
    { "devices first", [] (const ChannelRow& row, const SetChannel& set) { setDeviceChannels (row, set); set (0, row.global); } },
    { "global leaves the devices' channel last",
      [] (const ChannelRow& row, const SetChannel& set)
      {
          set (0, sharedChannel);
          setDeviceChannels (row, set);
          set (0, row.global);
      } },
};

//==============================================================================
// Which controllers' pedal and bend records a message moves: records 93 + c and 98 + c
// drive controller c (see AudioEngine::makeSetter). No controller mapping is made here, so
// the pedal's controller moves nothing else.
class PedalAndBendMappings : public ::testing::TestWithParam<ChannelRow>
{
protected:
    void setChannels (const Order& order)
    {
        for (int which = 0; which < MidiControllerAssignments::numChannelSettings; ++which)
            assignments.setMidiReceiveChannel (which, 0, false);

        order.apply (GetParam(), [this] (int which, int channel) { assignments.setMidiReceiveChannel (which, channel, true); });
    }

    Controllers controllersMovedBy (const MidiMessage& message, int firstRecord)
    {
        for (int index = 0; index < ParameterTable::numRecords; ++index)
            (void) parameters.getSlot (index)->getAndClearChanged();

        table.processMidiMessage (message);

        // Any other record moved shows up as a number outside 0..4.
        Controllers moved;
        for (int index = 0; index < ParameterTable::numRecords; ++index)
            if (parameters.getSlot (index)->getAndClearChanged())
                moved.push_back (index - firstRecord);
        return moved;
    }

    ParameterTable parameters;
    MidiMappingTable table;
    MidiControllerAssignments assignments { table, parameters };
};

TEST_P (PedalAndBendMappings, ReachTheControllersThatTakeTheChannelsNotes)
{
    const auto& row = GetParam();

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        setChannels (order);

        EXPECT_EQ (controllersMovedBy (MidiMessage::pitchWheel (row.messageChannel, 0), ParameterTable::multiPitchBendIndex),
                   row.expected) << "pitch bend";
        EXPECT_EQ (controllersMovedBy (MidiMessage::controllerEvent (row.messageChannel, pedalController, 127),
                                       ParameterTable::multiSustainIndex),
                   row.expected) << "sustain pedal";
    }
}

INSTANTIATE_TEST_SUITE_P (Channels, PedalAndBendMappings, ::testing::ValuesIn (channelRows), rowName);

//==============================================================================
// The engine: a note played with the pedal down keeps sounding after its key is lifted,
// in the controller that took it, until the pedal comes up.
class PedalHoldsTheNote : public ::testing::TestWithParam<ChannelRow>, protected ScratchEngine
{
protected:
    PedalHoldsTheNote() : ScratchEngine ("ZarnPedalHoldsTheNote") {}

    void render (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        engine->processBlock (buffer, midi);
    }

    // The controllers that hold a voice in its key-held state.
    Controllers controllersHoldingVoices() const
    {
        std::set<int> found;
        engine->visitVoiceLists ([&found] (const VoiceManager::Voice& voice, int list)
        {
            if (list >= 0 && voice.getState() == VoiceManager::Voice::held)
                found.insert (list);
        });
        return { found.begin(), found.end() };
    }

    static constexpr int blockSize = 256;
};

TEST_P (PedalHoldsTheNote, InTheControllerThatTookIt)
{
    const auto& row = GetParam();
    const int channel = row.messageChannel;
    const SetChannel setChannel = [this] (int which, int number) { engine->setMidiReceiveChannel (which, number, true); };
    prepare (44100.0, blockSize);

    for (const auto& order : orders)
    {
        SCOPED_TRACE (order.name);
        for (int which = 0; which < MidiControllerAssignments::numChannelSettings; ++which)
            engine->setMidiReceiveChannel (which, 0, false);
        order.apply (row, setChannel);

        juce::MidiBuffer played;
        played.addEvent (MidiMessage::noteOn (channel, 60, (juce::uint8) 100), 0);
        played.addEvent (MidiMessage::controllerEvent (channel, pedalController, 127), 10);
        played.addEvent (MidiMessage::noteOff (channel, 60), 20);
        render (played);
        render ({});
        EXPECT_EQ (controllersHoldingVoices(), row.expected) << "with the pedal down";

        juce::MidiBuffer lifted;
        lifted.addEvent (MidiMessage::controllerEvent (channel, pedalController, 0), 0);
        render (lifted);
        EXPECT_EQ (controllersHoldingVoices(), Controllers {}) << "after the pedal came up";
    }
}

INSTANTIATE_TEST_SUITE_P (Channels, PedalHoldsTheNote, ::testing::ValuesIn (channelRows), rowName);

//==============================================================================
// The pedal's controller and OscillatorMode_4's default controller are both 64.
class PedalController : public ::testing::Test, protected ScratchEngine
{
protected:
    PedalController() : ScratchEngine ("ZarnPedalController") {}

    static constexpr int oscillatorMode4 = ParameterTable::deviceParameterIndex (4, ParameterTable::oscillatorMode);
    static constexpr float split = 0.2f; // Voice_Mode: the top key range plays device 4 alone
    static constexpr int blockSize = 512;

    // Pedal down and up, then a note of device 4; the loudest sample of the following blocks.
    float peakOfDevice4AfterThePedal()
    {
        engine->setParameterValue (ParameterTable::voiceModeIndex, split);
        prepare (44100.0, blockSize);

        juce::MidiBuffer midi;
        midi.addEvent (MidiMessage::controllerEvent (1, pedalController, 127), 0);
        midi.addEvent (MidiMessage::controllerEvent (1, pedalController, 0), 1);
        midi.addEvent (MidiMessage::noteOn (1, 100, (juce::uint8) 100), 2);

        float loudest = 0.0f;
        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            engine->processBlock (buffer, midi);
            midi.clear();
            loudest = std::max (loudest, buffer.getMagnitude (0, blockSize));
        }
        return loudest;
    }
};

TEST_F (PedalController, LiftingThePedalLeavesDevice4Sounding)
{
    EXPECT_GT (peakOfDevice4AfterThePedal(), 1.0e-3f);
    EXPECT_EQ (engine->getParameterValue (oscillatorMode4), engine->getParameterDefault (oscillatorMode4));
    EXPECT_EQ (engine->getMidiControllerForParameter (oscillatorMode4), SettingsKeys::noController);
}

TEST_F (PedalController, AnExplicitAssignmentInTheSettingsFileStillWins)
{
    {
        Quellmark::Misc::ApplicationPropertiesUser settings ("Zarn", folder);
        settings.setValue ("MIDICC_OscillatorMode_4", pedalController);
    }
    engine = std::make_unique<AudioEngine> (scratchLocations (folder));

    EXPECT_LT (peakOfDevice4AfterThePedal(), 1.0e-6f) << "the lifted pedal switched device 4's oscillator off";
    EXPECT_EQ (engine->getParameterValue (oscillatorMode4), 0.0f);
    EXPECT_EQ (engine->getMidiControllerForParameter (oscillatorMode4), pedalController);
}

} // namespace
