#pragma once

// A device type around one whose devices belong to a sound server that can go away (JUCE's
// JACK type): the same names and devices, each made a ServerBackedDevice. The inner devices
// that closed by themselves when their server went are kept here, not deleted, until the
// type goes with its device manager; the inner type's announcements of a changed list are
// passed on. Message thread only, as the device manager's calls are.

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

class ServerBackedDeviceType : public juce::AudioIODeviceType,
                               private juce::AudioIODeviceType::Listener
{
public:
    explicit ServerBackedDeviceType (std::unique_ptr<juce::AudioIODeviceType> inner);
    ~ServerBackedDeviceType() override;

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return inner->getDeviceNames (wantInputNames); }
    int getDefaultDeviceIndex (bool forInput) const override { return inner->getDefaultDeviceIndex (forInput); }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

    // The inner devices kept after their server went.
    int getNumKeptDevices() const noexcept { return (int) kept.size(); }

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> inner;
    std::vector<std::unique_ptr<juce::AudioIODevice>> kept; // deleted before the type that made them

    JUCE_DECLARE_NON_COPYABLE (ServerBackedDeviceType)
};
