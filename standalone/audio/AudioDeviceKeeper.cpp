#include "standalone/audio/AudioDeviceKeeper.h"

namespace
{

bool areEquivalent (const juce::XmlElement* a, const juce::XmlElement* b)
{
    return a == nullptr || b == nullptr ? a == b : a->isEquivalentTo (b, false);
}

// The device manager's error as one sentence: some of its errors run over several lines.
juce::String asSentence (const juce::String& error)
{
    auto sentence = error.replace ("\n\n", " ").replace ("\n", " ").trim();
    if (sentence.isEmpty())
        return "it does not play.";
    if (! sentence.endsWithChar ('.') && ! sentence.endsWithChar ('!'))
        sentence << ".";
    return sentence;
}

AudioDeviceKeeper::Problem couldNotOpen (const AudioDeviceChoice& device, const juce::String& error)
{
    const auto what = device.describe() + " could not be opened: " + asSentence (error);
    const juce::String kept ("It stays chosen: Zarn plays through it as soon as it is there.");
    return { "Audio Device Missing",
             "The audio device " + what + "\n\n" + kept + " Another device can be chosen in Options.",
             "the audio device " + what + " " + kept };
}

AudioDeviceKeeper::Problem wasLost (const AudioDeviceChoice& device)
{
    const juce::String kept ("It stays chosen: Zarn plays through it again as soon as it is back.");
    return { "Audio Device Lost",
             "The audio device " + device.describe() + " has gone: Zarn cannot play through it.\n\n" + kept
                 + " Another device can be chosen in Options.",
             "the audio device " + device.describe() + " was lost. " + kept };
}

} // namespace

AudioDeviceKeeper::AudioDeviceKeeper (juce::AudioDeviceManager& managerToUse, int numInputChannels, int numOutputChannels)
    : manager (managerToUse),
      numInputs (numInputChannels),
      numOutputs (numOutputChannels)
{
    manager.addChangeListener (this);
}

AudioDeviceKeeper::~AudioDeviceKeeper()
{
    stopTimer();
    manager.removeChangeListener (this);
}

juce::String AudioDeviceKeeper::open (const juce::XmlElement* storedSettings)
{
    const auto* stored = storedSettings != nullptr && storedSettings->hasTagName ("DEVICESETUP") ? storedSettings : nullptr;
    const auto error = manager.initialise (numInputs, numOutputs, stored, stored == nullptr);
    lastSettingsSeen = manager.createStateXml();

    if (stored == nullptr)
    {
        chosen = describeCurrentDevice();
    }
    else
    {
        chosen.emplace (*stored);
        chosenByPlayer = true;
        if (chosen->namesADevice() && ! chosen->isPlayingIn (manager))
            startMissing (couldNotOpen (*chosen, error));
    }
    chosenWasPlaying = chosen.has_value() && chosen->isPlayingIn (manager);
    return error;
}

std::unique_ptr<juce::XmlElement> AudioDeviceKeeper::getSettingsToStore()
{
    adoptChangedSettings(); // a change made just before quitting is not announced yet
    if (! chosenByPlayer || ! chosen.has_value())
        return manager.createStateXml();
    return std::make_unique<juce::XmlElement> (chosen->getXml());
}

void AudioDeviceKeeper::lookForTheDevice()
{
    if (! missing || ! chosen.has_value())
        return;

    closeDeviceThatStopped();
    if (isListedAgain())
        reopen();
    followTheManager();
}

void AudioDeviceKeeper::changeListenerCallback (juce::ChangeBroadcaster*)
{
    followTheManager();
}

void AudioDeviceKeeper::followTheManager()
{
    adoptChangedSettings();
    followTheChosenDevice();
    chosenWasPlaying = chosen.has_value() && chosen->isPlayingIn (manager);
}

void AudioDeviceKeeper::followTheChosenDevice()
{
    if (! chosen.has_value())
        return;

    if (missing)
    {
        const auto device = chosen->describe();
        if (chosen->isPlayingIn (manager))
            endMissing (chosen->hasSameDeviceAs (*waitingFor) ? "the audio device " + device + " is there again; Zarn plays through it."
                                                               : "Zarn plays through the audio device " + device + " now.");
        return;
    }

    // A device that stopped by itself, or one the manager put in its place (its own fallback
    // when the list of devices changed): the chosen one is lost either way.
    if (chosen->namesADevice() && manager.getCurrentAudioDevice() != nullptr && ! chosen->isPlayingIn (manager))
    {
        startMissing (wasLost (*chosen));
        closeDeviceThatStopped();
    }
}

void AudioDeviceKeeper::adoptChangedSettings()
{
    auto now = manager.createStateXml();
    if (areEquivalent (now.get(), lastSettingsSeen.get()))
        return;

    lastSettingsSeen = std::move (now);
    if (lastSettingsSeen != nullptr)
        adopt (*lastSettingsSeen);
}

// The manager writes its settings when the player chooses a device (and it opened), chooses
// none, or changes the MIDI inputs; with a MIDI change it also writes whatever device it has
// left, none after a device failed. So a setting without a device is the player's
// "<< none >>" only when it follows the chosen device playing.
void AudioDeviceKeeper::adopt (const juce::XmlElement& settings)
{
    const AudioDeviceChoice seen (settings);
    const bool choseNone = ! seen.namesADevice() && chosenWasPlaying;
    if (! chosen.has_value() || seen.isPlayingIn (manager) || choseNone)
        chosen = seen;
    else
        chosen = chosen->withMidiOf (&settings);
    chosenByPlayer = true;
}

std::optional<AudioDeviceChoice> AudioDeviceKeeper::describeCurrentDevice() const
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || ! device->isPlaying())
        return {};

    const auto setup = manager.getAudioDeviceSetup();
    juce::XmlElement settings ("DEVICESETUP");
    settings.setAttribute ("deviceType", device->getTypeName());
    settings.setAttribute ("audioOutputDeviceName", setup.outputDeviceName);
    settings.setAttribute ("audioInputDeviceName", setup.inputDeviceName);
    return AudioDeviceChoice (settings);
}

// A JACK device is closed by a thread of the server's library when the server goes: it is let
// go only once that close is done (the program's JACK type keeps it from being deleted, as
// that library may still call it later, see ServerBackedDeviceType).
void AudioDeviceKeeper::closeDeviceThatStopped()
{
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr || device->isOpen())
        return;

    manager.closeAudioDevice();
    manager.sendChangeMessage(); // an open Options page shows that no device plays
}

bool AudioDeviceKeeper::isListedAgain()
{
    juce::AudioIODeviceType* type = nullptr;
    for (auto* each : manager.getAvailableDeviceTypes())
        if (each->getTypeName() == chosen->getTypeName())
            type = each;
    if (type == nullptr)
        return false;

    type->scanForDevices();
    const auto outputs = type->getDeviceNames (false);
    const auto inputs = type->getDeviceNames (true);

    auto listed = outputs;
    listed.add ({}); // between the outputs and the inputs
    listed.addArray (inputs);
    if (listed != lastListed)
    {
        lastListed = listed;
        manager.sendChangeMessage();
    }

    const auto output = chosen->getOutputName();
    const auto input = chosen->getInputName();
    return (output.isEmpty() || outputs.contains (output)) && (input.isEmpty() || inputs.contains (input));
}

void AudioDeviceKeeper::reopen()
{
    // Closed first: the manager waits 1.5 s when it changes the type of an open device.
    manager.closeAudioDevice();
    if (manager.getCurrentAudioDeviceType() != chosen->getTypeName())
    {
        manager.setCurrentAudioDeviceType (chosen->getTypeName(), false);
        manager.closeAudioDevice();
    }
    manager.setAudioDeviceSetup (chosen->toSetup(), true);
}

void AudioDeviceKeeper::startMissing (const Problem& problem)
{
    missing = true;
    waitingFor = chosen;
    lastListed.clear();
    startTimer (pollIntervalMs);
    if (onProblem)
        onProblem (problem);
}

void AudioDeviceKeeper::endMissing (const juce::String& line)
{
    missing = false;
    stopTimer();
    if (onRecovered)
        onRecovered (line);
}
