#include "engine/AudioEngine.h"

AudioEngine::AudioEngine()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

AudioEngine::~AudioEngine() = default;

const juce::String AudioEngine::getName() const
{
    return "Zarn";
}

void AudioEngine::prepareToPlay (double, int)
{
}

void AudioEngine::releaseResources()
{
}

bool AudioEngine::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    for (const auto& input : layouts.inputBuses)
        if (! input.isDisabled())
            return false;

    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void AudioEngine::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

bool AudioEngine::acceptsMidi() const
{
    return true;
}

bool AudioEngine::producesMidi() const
{
    return false;
}

bool AudioEngine::isMidiEffect() const
{
    return false;
}

double AudioEngine::getTailLengthSeconds() const
{
    return 0.0;
}

bool AudioEngine::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* AudioEngine::createEditor()
{
    // Stand-in until the program's own editor exists.
    return new juce::GenericAudioProcessorEditor (*this);
}

int AudioEngine::getNumPrograms()
{
    // Hosts misbehave when a plug-in reports no programs at all.
    return 1;
}

int AudioEngine::getCurrentProgram()
{
    return 0;
}

void AudioEngine::setCurrentProgram (int)
{
}

const juce::String AudioEngine::getProgramName (int)
{
    return {};
}

void AudioEngine::changeProgramName (int, const juce::String&)
{
}

void AudioEngine::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void AudioEngine::setStateInformation (const void*, int)
{
}

