/*
 * Wraps a copy of a stored DEVICESETUP element and reads its device part: the type, the output and
 * input names (a shared "audioDeviceName" wins over the separate ones), and the rate, block size
 * and channels that toSetup turns into a device manager set-up. The MIDI part is the MIDIINPUT
 * children and the two MIDI-output attributes. withMidiOf strips that part from a copy and takes
 * it from another element, so the device part stays while the MIDI part is replaced.
 * hasSameDeviceAs, isPlayingIn and toSetup all use the same name getters, so they agree on which
 * device is meant.
 */
#include "standalone/audio/AudioDeviceChoice.h"

#include "common/StateBlob.h"

namespace
{
const char* const midiInputTag = "MIDIINPUT";
const char* const midiOutputAttributes[] = { "defaultMidiOutput", "defaultMidiOutputDevice" };

// Appends deep copies of each MIDIINPUT child and copies only the output attributes that are
// present, so an absent one stays absent; the caller must remove the old ones first, as withMidiOf
// does.
void copyMidi (const juce::XmlElement& from, juce::XmlElement& to)
{
    for (const auto* input : from.getChildWithTagNameIterator (midiInputTag))
        to.addChildElement (new juce::XmlElement (*input));
    for (const auto* attribute : midiOutputAttributes)
        if (from.hasAttribute (attribute))
            to.setAttribute (attribute, from.getStringAttribute (attribute));
}
} // namespace

AudioDeviceChoice::AudioDeviceChoice (const juce::XmlElement& deviceSetup)
    : xml (deviceSetup)
{
}

juce::String AudioDeviceChoice::getTypeName() const
{
    return xml.getStringAttribute ("deviceType");
}

juce::String AudioDeviceChoice::getOutputName() const
{
    const auto both = xml.getStringAttribute ("audioDeviceName");
    // With "audioDeviceName" set to "hw:0", both getters give "hw:0" whatever the separate
    // attributes hold.
    return both.isNotEmpty() ? both : xml.getStringAttribute ("audioOutputDeviceName");
}

juce::String AudioDeviceChoice::getInputName() const
{
    const auto both = xml.getStringAttribute ("audioDeviceName");
    return both.isNotEmpty() ? both : xml.getStringAttribute ("audioInputDeviceName");
}

bool AudioDeviceChoice::namesADevice() const
{
    // A choice names no device only when both names are empty.
    return getOutputName().isNotEmpty() || getInputName().isNotEmpty();
}

juce::String AudioDeviceChoice::describe() const
{
    const auto output = getOutputName();
    const auto input = getInputName();
    // Output "A", input "B" and type "ALSA" give "A" / "B" (ALSA), each name quoted; equal names,
    // or an empty output with input "B", show one name only.
    auto names = (output.isNotEmpty() ? output : input).quoted();
    if (output.isNotEmpty() && input.isNotEmpty() && input != output)
        names << " / " << input.quoted();
    return names + " (" + getTypeName() + ")";
}

bool AudioDeviceChoice::hasSameDeviceAs (const AudioDeviceChoice& other) const
{
    return getTypeName() == other.getTypeName() && getOutputName() == other.getOutputName()
           && getInputName() == other.getInputName();
}

bool AudioDeviceChoice::isPlayingIn (juce::AudioDeviceManager& manager) const
{
    auto* device = manager.getCurrentAudioDevice();
    // A device that exists but is closed or stopped counts as not playing this choice.
    if (device == nullptr || ! device->isOpen() || ! device->isPlaying())
        return false;

    const auto setup = manager.getAudioDeviceSetup();
    // Compares the manager's set-up names rather than the device's own name, so the separate
    // output and input names are both checked.
    return device->getTypeName() == getTypeName() && setup.outputDeviceName == getOutputName()
           && setup.inputDeviceName == getInputName();
}

juce::AudioDeviceManager::AudioDeviceSetup AudioDeviceChoice::toSetup() const
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = getOutputName();
    setup.inputDeviceName = getInputName();
    // Without a stored rate, the set-up keeps its own default rate.
    if (xml.hasAttribute ("audioDeviceRate"))
        setup.sampleRate = Quellmark::Misc::readStateNumber (xml.getStringAttribute ("audioDeviceRate"));
    setup.bufferSize = xml.getIntAttribute ("audioDeviceBufferSize", setup.bufferSize);
    // The masks are parsed in base 2, so the fallback "11" enables channels 0 and 1.
    setup.inputChannels.parseString (xml.getStringAttribute ("audioDeviceInChans", "11"), 2);
    setup.outputChannels.parseString (xml.getStringAttribute ("audioDeviceOutChans", "11"), 2);
    // The default-channel flags are on exactly when no mask was stored.
    setup.useDefaultInputChannels = ! xml.hasAttribute ("audioDeviceInChans");
    setup.useDefaultOutputChannels = ! xml.hasAttribute ("audioDeviceOutChans");
    return setup;
}

AudioDeviceChoice AudioDeviceChoice::withMidiOf (const juce::XmlElement* other) const
{
    // Works on a copy; a null other leaves the result with no MIDI inputs or output.
    auto merged = xml;
    merged.deleteAllChildElementsWithTagName (midiInputTag);
    for (const auto* attribute : midiOutputAttributes)
        merged.removeAttribute (attribute);

    if (other != nullptr)
        copyMidi (*other, merged);
    return AudioDeviceChoice (merged);
}
