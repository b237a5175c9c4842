// The sustain pedal: its controller moves only the pedal unless the settings file says
// otherwise.

#include "engine/AudioEngine.h"
#include "engine/midi/MidiControllerAssignments.h"
#include "engine/parameters/ParameterTable.h"
#include "engine/SettingsKeys.h"

#include "ScratchEngine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using juce::MidiMessage;

constexpr int pedalController = MidiControllerAssignments::defaultSustainPedalController;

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
    engine = std::make_unique<AudioEngine> (folder);

    EXPECT_LT (peakOfDevice4AfterThePedal(), 1.0e-6f) << "the lifted pedal switched device 4's oscillator off";
    EXPECT_EQ (engine->getParameterValue (oscillatorMode4), 0.0f);
    EXPECT_EQ (engine->getMidiControllerForParameter (oscillatorMode4), pedalController);
}

} // namespace
