#include "FuzzRig.h"

#include "FuzzPresetTree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ZarnFuzz
{

std::unique_ptr<AudioEngine> makeEngine()
{
    return std::make_unique<AudioEngine> (getPresetTreeLocations());
}

Rig& Rig::get()
{
    // Never destroyed: libFuzzer may leave through exit() at any time, and the engine
    // stays reachable, so the leak checker does not count it.
    static Rig* const rig = new Rig();
    return *rig;
}

Rig::Rig()
    : engine (makeEngine()),
      buffer (2, maxBlockSize)
{
    engine->getStateInformation (initialState);

    engine->setPlayConfigDetails (0, 2, sampleRate, maxBlockSize);
    engine->prepareToPlay (sampleRate, maxBlockSize);

    // Releases whatever an input left held, on every channel any receive set-up may use.
    for (int channel = 1; channel <= 16; ++channel)
    {
        resetEvents.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
        resetEvents.addEvent (juce::MidiMessage::pitchWheel (channel, 8192), 0);
    }
}

void Rig::render (juce::MidiBuffer& events, int numSamples, const char* what)
{
    numSamples = juce::jlimit (1, maxBlockSize, numSamples);
    buffer.setSize (2, numSamples, false, false, true);
    engine->processBlock (buffer, events);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite (samples[i]))
            {
                std::fprintf (stderr, "zarn-fuzz: non-finite output %g in %s, channel %d, sample %d of %d\n",
                              (double) samples[i], what, channel, i, numSamples);
                std::abort();
            }
    }
}

void Rig::reset()
{
    // Queued for the next block, so the reset block below starts with an empty pool.
    engine->stopAllVoices();

    juce::MidiBuffer events (resetEvents);
    // The pedal's controller comes from the settings; read it rather than assume 64.
    const int pedal = engine->getSustainPedalController();
    if (juce::isPositiveAndBelow (pedal, 128))
        for (int channel = 1; channel <= 16; ++channel)
            events.addEvent (juce::MidiMessage::controllerEvent (channel, pedal, 0), 0);
    render (events, 32, "the reset block");

    // Also undoes what the pedal's other mappings changed just now.
    engine->setStateInformation (initialState.getData(), (int) initialState.getSize());
}

} // namespace ZarnFuzz
