/*
 * Provides a fake, output-only audio device type, so a juce::AudioDeviceManager can be initialised
 * in tests. TestAudioDeviceType offers one output name, "Test Output", and no inputs. Its
 * createDevice builds a TestAudioDevice for that name or for an empty name. TestAudioDevice only
 * records what open is given and reports it back; start and stop do nothing and isPlaying is
 * false, so no callback is ever invoked. TestDeviceManager registers the type, selects it and
 * initialises it with two outputs, then closes the device in its destructor.
 */
#pragma once

// An audio device type of the test's own with one stereo output that never runs, so an
// AudioDeviceManager (and JUCE's device selector over it) works without sound hardware and
// without touching the machine's audio system.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace
{

class TestAudioDevice final : public juce::AudioIODevice
{
public:
    TestAudioDevice() : juce::AudioIODevice ("Test Output", "Test Device") {}

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    // Input channels are ignored since the device has none. A non-positive rate or buffer size
    // falls back to 44100 or 512, so open with rate 0 and size -1 reports 44100 Hz and 512
    // samples. The empty string returned means success.
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int bufferSize) override
    {
        activeOutputs = outputs;
        sampleRate = rate > 0.0 ? rate : 44100.0;
        bufferSizeSamples = bufferSize > 0 ? bufferSize : 512;
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    // The callback is never stored or called, so no audio thread runs.
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSizeSamples; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    // These defaults match the fallbacks in open, so the device reports 44100 Hz and 512 samples
    // even before it is opened.
    juce::BigInteger activeOutputs;
    double sampleRate = 44100.0;
    int bufferSizeSamples = 512;
    bool opened = false;
};

class TestAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    TestAudioDeviceType() : juce::AudioIODeviceType ("Test Device") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("Test Output");
    }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // With one device only, any non-null device is output index 0; as an input it is always
        // -1.
        return device != nullptr && ! asInput ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        // Any other name yields nullptr, which the manager sees as a failed open.
        return outputName == "Test Output" || outputName.isEmpty() ? new TestAudioDevice() : nullptr;
    }
};

// A device manager that knows only the test device type, with its output open.
struct TestDeviceManager
{
    TestDeviceManager()
    {
        manager.addAudioDeviceType (std::make_unique<TestAudioDeviceType>());
        manager.setCurrentAudioDeviceType ("Test Device", true);
        // Opens zero inputs and two outputs with no saved state; false keeps the manager from
        // falling back to a default device if opening fails.
        manager.initialise (0, 2, nullptr, false);
    }

    // Closes the open device while the manager member is still alive.
    ~TestDeviceManager() { manager.closeAudioDevice(); }

    juce::AudioDeviceManager manager;
};

} // namespace
