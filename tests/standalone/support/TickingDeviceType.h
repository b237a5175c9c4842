#pragma once

// A sound device for tests on machines without a sound card: one output device,
// "Ticking Device" (two outputs, no inputs), whose thread calls the audio callback at the
// rate its sample rate and block size give, as a real device would. It keeps the number of
// blocks it played and the first block that carried sound, for tests to wait on.
//
// It can go away as a JACK server does: unplugged, the device stops and closes by itself
// (the device manager still holds it), its type no longer lists it on the next scan, and a
// device made then does not open; plugged in again, the next scan lists it.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

namespace
{

// Whether the device is plugged in; its type and the devices it made share it.
using TickingPlug = std::shared_ptr<std::atomic<bool>>;

class TickingDevice final : public juce::AudioIODevice, private juce::Thread
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    TickingDevice (const juce::String& deviceName, const juce::String& errorOnOpen, TickingPlug pluggedIn)
        : juce::AudioIODevice (deviceName, "Ticking"), juce::Thread ("Ticking device"), openError (errorOnOpen), plug (std::move (pluggedIn))
    {
    }

    ~TickingDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Out 1", "Out 2" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int) override
    {
        if (openError.isNotEmpty())
            return openError;
        if (! plug->load())
            return "the ticking device is unplugged";
        activeOutputs = outputChannels;
        activeOutputs.setRange (2, activeOutputs.getHighestBit() + 1, false);
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (newCallback == nullptr || isThreadRunning())
            return;
        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
        startThread();
    }

    void stop() override
    {
        if (! isThreadRunning())
            return;
        stopThread (2000);
        std::exchange (callback, nullptr)->audioDeviceStopped();
    }

    bool isPlaying() override { return isThreadRunning(); }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Stops and closes as a JACK device does when its server goes: the callback hears that
    // audio stopped, and the device manager is not told otherwise.
    void unplug()
    {
        plug->store (false);
        close();
    }

    int getBlocksPlayed() const noexcept { return blocksPlayed.load(); }
    // -1 while every sample played was silent.
    int getFirstSoundingBlock() const noexcept { return firstSoundingBlock.load(); }

private:
    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto nextBlockAt = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            nextBlockAt += blockMs;
            const auto waitMs = nextBlockAt - juce::Time::getMillisecondCounterHiRes();
            if (waitMs > 0)
                wait ((int) std::ceil (waitMs));

            buffer.clear();
            const juce::AudioIODeviceCallbackContext context;
            callback->audioDeviceIOCallbackWithContext (nullptr, 0, buffer.getArrayOfWritePointers(), 2, blockSize, context);
            noteSound (buffer.getMagnitude (0, blockSize));
            ++blocksPlayed;
        }
    }

    void noteSound (float peak)
    {
        if (peak > 1.0e-6f && firstSoundingBlock.load() < 0)
            firstSoundingBlock = blocksPlayed.load();
    }

    const juce::String openError;
    const TickingPlug plug;
    juce::AudioIODeviceCallback* callback = nullptr;
    juce::BigInteger activeOutputs;
    bool opened = false;
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<int> firstSoundingBlock { -1 };
};

class TickingDeviceType final : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Ticking";
    static constexpr const char* deviceName = "Ticking Device";

    // A device whose open fails with errorOnOpen when that is not empty.
    explicit TickingDeviceType (const juce::String& errorOnOpen = {})
        : juce::AudioIODeviceType (typeName), openError (errorOnOpen)
    {
    }

    void scanForDevices() override { listed = plug->load(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames || ! listed ? juce::StringArray() : juce::StringArray (deviceName);
    }
    int getDefaultDeviceIndex (bool forInput) const override { return forInput ? -1 : 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return (device != nullptr && ! asInput && device->getName() == deviceName) ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return outputName == deviceName && listed ? new TickingDevice (outputName, openError, plug) : nullptr;
    }

    // Takes effect with the next scan, as plugging in a card does.
    void setPluggedIn (bool pluggedIn) { plug->store (pluggedIn); }

    // Scans, and tells the device manager that the list changed, as Options opened and a
    // JACK device that lost its ports do.
    void rescanAndAnnounce()
    {
        scanForDevices();
        callDeviceChangeListeners();
    }

    static TickingDeviceType* of (juce::AudioDeviceManager& manager)
    {
        return dynamic_cast<TickingDeviceType*> (manager.getAvailableDeviceTypes().getFirst());
    }

    // A device manager that knows only this type, so no real sound hardware is touched.
    static std::unique_ptr<juce::AudioDeviceManager> makeDeviceManager (const juce::String& errorOnOpen = {})
    {
        auto manager = std::make_unique<juce::AudioDeviceManager>();
        manager->addAudioDeviceType (std::make_unique<TickingDeviceType> (errorOnOpen));
        return manager;
    }

private:
    const juce::String openError;
    const TickingPlug plug = std::make_shared<std::atomic<bool>> (true);
    bool listed = true;
};

} // namespace
