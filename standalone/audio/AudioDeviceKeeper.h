#pragma once

// Keeps the audio device the player chose, whatever happens to the device.
//
// The chosen device is the one the stored "AudioSettings" name, or the one chosen in Options
// since (a device that then played, or none). One that cannot be opened at the start, or
// that goes away while it plays (a JACK server that stops), stays chosen: it is what
// getSettingsToStore gives, never what the device manager is left with then (no device, or
// another type's). The start opens the chosen device only: another in its place could hold
// the sound card its server needs. The MIDI inputs always follow the device manager.
//
// While the chosen device does not play, the keeper looks for it every pollIntervalMs on the
// message thread: its device type scans again (for JACK, a client that fails at once while
// no server runs) and the device opens again once it is listed. A scan that changes the list
// is announced as a change of the device manager, so an open Options page lists what is
// there. The owner hears of each problem once (onProblem) and of its end (onRecovered).
// While it waits, only a device that plays replaces the chosen one: the device manager
// writes "no device" along with a MIDI change then, which is no choice of the player's.
//
// Without stored settings the default device plays and is kept alike, but nothing is stored
// for it until the player chooses. Message thread only; the manager must outlive the keeper.

#include "standalone/audio/AudioDeviceChoice.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

class AudioDeviceKeeper : private juce::ChangeListener,
                          private juce::Timer
{
public:
    // What the player is told: a box's title and text, and the same as one line for stderr.
    struct Problem
    {
        juce::String title;
        juce::String message;
        juce::String line;
    };

    static constexpr int pollIntervalMs = 1000;

    AudioDeviceKeeper (juce::AudioDeviceManager& manager, int numInputChannels, int numOutputChannels);
    ~AudioDeviceKeeper() override;

    // Opens the device storedSettings name (or none, when they name none), else the default
    // device. A chosen device that does not play is a problem. Returns the manager's error.
    juce::String open (const juce::XmlElement* storedSettings);

    // For "AudioSettings": the chosen device with the MIDI choice as it is now; without a
    // choice, what the device manager has (nothing for an untouched default device).
    std::unique_ptr<juce::XmlElement> getSettingsToStore();

    bool isMissingTheDevice() const noexcept { return missing; }

    std::function<void (const Problem&)> onProblem;
    std::function<void (const juce::String& line)> onRecovered;

    // One look for the missing device: the poll's step (public for tests, which step it).
    void lookForTheDevice();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override { lookForTheDevice(); }

    void followTheManager();
    void followTheChosenDevice();
    void adoptChangedSettings();
    void adopt (const juce::XmlElement& explicitSettings);
    std::optional<AudioDeviceChoice> describeCurrentDevice() const;
    void closeDeviceThatStopped();
    bool isListedAgain();
    void reopen();
    void startMissing (const Problem& problem);
    void endMissing (const juce::String& line);

    juce::AudioDeviceManager& manager;
    const int numInputs, numOutputs;
    std::optional<AudioDeviceChoice> chosen;
    std::optional<AudioDeviceChoice> waitingFor; // what was chosen when it went missing
    bool chosenByPlayer = false;
    bool chosenWasPlaying = false; // when the keeper last looked
    bool missing = false;
    std::unique_ptr<juce::XmlElement> lastSettingsSeen;
    juce::StringArray lastListed;

    JUCE_DECLARE_NON_COPYABLE (AudioDeviceKeeper)
};
