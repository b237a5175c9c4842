#pragma once

// One "AudioSettings" value: the device manager's DEVICESETUP element as it is stored. It
// names an audio device (its type and its output and input names, with rate, block size and
// channels) and carries the MIDI inputs and output the player enabled; the two parts are
// told apart here, so a device that went away can be kept while the MIDI choice follows
// the device manager.

#include <juce_audio_devices/juce_audio_devices.h>

class AudioDeviceChoice
{
public:
    explicit AudioDeviceChoice (const juce::XmlElement& deviceSetup);

    // "deviceType"; the names read "audioDeviceName" first, as the device manager does.
    juce::String getTypeName() const;
    juce::String getOutputName() const;
    juce::String getInputName() const;
    // False for a choice of no device ("<< none >>" for input and output).
    bool namesADevice() const;
    // As a player reads it: "system" (JACK).
    juce::String describe() const;

    bool hasSameDeviceAs (const AudioDeviceChoice& other) const;
    // The device manager has this device open and it plays.
    bool isPlayingIn (juce::AudioDeviceManager& manager) const;

    // The set-up the device manager opens for it, as it reads the stored element.
    juce::AudioDeviceManager::AudioDeviceSetup toSetup() const;
    // This device with the MIDI inputs and output of other (none when other is null).
    AudioDeviceChoice withMidiOf (const juce::XmlElement* other) const;

    const juce::XmlElement& getXml() const noexcept { return xml; }

private:
    juce::XmlElement xml;
};
