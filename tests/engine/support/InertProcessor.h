#pragma once

// A processor that does nothing, for test doubles that stand where a processor must be: it
// has a name, takes MIDI, plays nothing, has one program, no state and no editor. A double
// derives from it and overrides only what its test watches.

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>

namespace
{

class InertProcessor : public juce::AudioProcessor
{
public:
    // JUCE's default buses: a stereo input and a stereo output.
    explicit InertProcessor (juce::String nameToUse) : name (std::move (nameToUse)) {}

    InertProcessor (juce::String nameToUse, const BusesProperties& buses)
        : juce::AudioProcessor (buses), name (std::move (nameToUse))
    {
    }

    const juce::String getName() const override { return name; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const juce::String name;
};

} // namespace
