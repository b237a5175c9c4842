#pragma once

// One device of a ServerBackedDeviceType: a device of a sound server (JACK) that everything
// is handed on to. Deleted after the inner device closed by itself (its server went away),
// it hands the inner device to its type to keep instead of deleting it: the server's library
// may still call that device from its own threads. libjack calls a JACK device's shutdown
// callbacks twice, the second time some time after the first one closed it.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

class ServerBackedDevice : public juce::AudioIODevice
{
public:
    using Keeper = std::function<void (std::unique_ptr<juce::AudioIODevice>)>;

    ServerBackedDevice (std::unique_ptr<juce::AudioIODevice> inner, Keeper keepClosedByItself);
    ~ServerBackedDevice() override;

    juce::AudioIODevice& getInner() const noexcept { return *inner; }

    juce::StringArray getOutputChannelNames() override { return inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return inner->getDefaultBufferSize(); }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return inner->isOpen(); }
    void start (juce::AudioIODeviceCallback* callback) override { inner->start (callback); }
    void stop() override { inner->stop(); }
    bool isPlaying() override { return inner->isPlaying(); }
    juce::String getLastError() override { return inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return inner->getInputLatencyInSamples(); }
    bool hasControlPanel() const override { return inner->hasControlPanel(); }
    bool showControlPanel() override { return inner->showControlPanel(); }
    bool setAudioPreprocessingEnabled (bool shouldBeEnabled) override { return inner->setAudioPreprocessingEnabled (shouldBeEnabled); }
    int getXRunCount() const noexcept override { return inner->getXRunCount(); }

private:
    std::unique_ptr<juce::AudioIODevice> inner;
    const Keeper keep;
    bool openedHere = false; // opened, and not closed through this object since

    JUCE_DECLARE_NON_COPYABLE (ServerBackedDevice)
};
