// The engine's two documents: preset data ("ZARN_Preset": the 92 host parameters, the split
// points and the parameter links) and the engine state ("ZARN_Plugin_State": what a restart
// restores, with the preset data inside). Both travel in the state blob. States may be
// saved and restored on any threads but the audio thread, also at the same time; links and
// the preset tree change meanwhile on the message thread (the tree's part of a state goes
// through PresetTreeHandOver).

#include "engine/AudioEngine.h"

#include "common/StateBlob.h"
#include "presets/PresetOverwriteCallback.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
const char* const presetTag = "ZARN_Preset";
const char* const stateTag = "ZARN_Plugin_State";
const char* const browserStateTag = "BrowserState";
const char* const presetChangedTag = "PresetChangedState";

constexpr std::array<const char*, AudioEngine::numViewFlags> viewFlagNames {
    "ShowTooltips", "ShowParameterLinks", "ShowValueLabels", "ShowKeyboard", "ShowPresetManager"
};

juce::String splitPointName (int index)
{
    return "SplitPoint" + juce::String (index + 1);
}

// The attribute as a float, or the fallback when it is missing or no finite float.
float readFloatAttribute (const juce::XmlElement& element, const juce::String& name, float fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    const double value = Quellmark::Misc::readStateNumber (element.getStringAttribute (name));
    return std::isfinite (value) && std::abs (value) <= (double) FLT_MAX ? (float) value : fallback;
}

// Every record holds a normalized value: what a file says beyond 0..1 is taken as the nearest
// end, never stored (and saved again) as it stands.
float readNormalizedAttribute (const juce::XmlElement& element, const juce::String& name, float fallback)
{
    return juce::jlimit (0.0f, 1.0f, readFloatAttribute (element, name, fallback));
}

using Quellmark::Misc::readLeadingInteger;

// The document in a blob that setStateInformation takes (preset data or an engine state), or null.
std::unique_ptr<juce::XmlElement> readEngineDocument (const void* data, size_t sizeInBytes)
{
    auto root = Quellmark::Misc::readStateBlob (data, sizeInBytes);
    return root != nullptr && AudioEngine::isEngineDocument (*root) ? std::move (root) : nullptr;
}

// A split point is a MIDI note.
int readSplitPoint (const juce::XmlElement& element, const juce::String& name, int fallback)
{
    return element.hasAttribute (name) ? juce::jlimit (0, 127, readLeadingInteger (element.getStringAttribute (name))) : fallback;
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> AudioEngine::createPresetXml() const
{
    auto root = std::make_unique<juce::XmlElement> (presetTag);
    root->setAttribute ("Version", 1);

    for (int index = 0; index < ParameterTable::numHostParameters; ++index)
        root->setAttribute (parameters->getParameterIdentifier (index),
                            Quellmark::Misc::formatStateNumber ((double) parameters->getParameterValue (index)));

    for (int k = 0; k < (int) defaultSplitPoints.size(); ++k)
        root->setAttribute (splitPointName (k), getSplitPoint (k));

    linkManager.writeToXml (*root);
    return root;
}

void AudioEngine::applyPresetXml (const juce::XmlElement& root)
{
    // Some other program's document must not touch the split points or the links.
    if (! root.getTagName().equalsIgnoreCase (presetTag) && ! root.getTagName().equalsIgnoreCase (stateTag))
        return;

    if (root.getTagName().equalsIgnoreCase (presetTag))
    {
        // Straight into the records: loading a preset is no edit of it.
        for (int index = 0; index < ParameterTable::numHostParameters; ++index)
        {
            auto* slot = parameters->getSlot (index);
            slot->setValue (readNormalizedAttribute (root, slot->getName(), slot->getValue()));
        }

        // Links come from preset data only: a state carries them in its preset child, so
        // every restore reads them once.
        readLinks (root);
    }

    for (int k = 0; k < (int) defaultSplitPoints.size(); ++k)
    {
        setSplitPoint (k, readSplitPoint (root, splitPointName (k), defaultSplitPoints[(size_t) k]));
    }
}

void AudioEngine::getPresetData (juce::MemoryBlock& destination)
{
    Quellmark::Misc::writeStateBlob (*createPresetXml(), destination);
}

bool AudioEngine::setPresetData (const juce::MemoryBlock& data)
{
    // Anything but preset data (a state included) is no preset: a ".prs" file holding it
    // must not touch the sound.
    const auto root = Quellmark::Misc::readStateBlob (data.getData(), data.getSize());
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (presetTag))
        return false;

    applyPresetXml (*root);
    // Its program change makes VST3 hosts re-read every value, as no edit (our wrapper copy).
    updateHostDisplay();
    // LV2 hosts learn the values only this way.
    announceParameterValues();
    editorCommands->presetDataApplied();
    return true;
}

bool AudioEngine::isEngineDocument (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase (presetTag) || root.getTagName().equalsIgnoreCase (stateTag);
}

juce::String AudioEngine::getDefaultPresetName() const
{
    return "New Preset";
}

void AudioEngine::confirmPresetOverwrite (std::unique_ptr<PresetOverwriteRequest> request)
{
    if (auto* asker = dynamic_cast<Quellmark::Misc::PresetOverwriteCallback*> (getActiveEditor()))
        return asker->showPresetOverwriteDialog (std::move (request));

    request->reply (false);
}

//==============================================================================
void AudioEngine::getStateInformation (juce::MemoryBlock& destination)
{
    juce::XmlElement root (stateTag);

    presetTree->writeTo (root); // "BrowserState", "Preset", "ActiveUserFolder"
    root.setAttribute (parameters->getParameterIdentifier (ParameterTable::masterVolumeIndex),
                       Quellmark::Misc::formatStateNumber ((double) getParameterValue (ParameterTable::masterVolumeIndex)));
    root.setAttribute ("NumberOfVoices", getNumberOfVoices());

    for (int flag = 0; flag < numViewFlags; ++flag)
        root.setAttribute (viewFlagNames[(size_t) flag], getViewFlag ((ViewFlag) flag) ? 1 : 0);

    root.setAttribute (presetChangedTag, isPresetChanged() ? 1 : 0);
    root.addChildElement (createPresetXml().release());

    Quellmark::Misc::writeStateBlob (root, destination);
}

void AudioEngine::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Parsed once, then read as setPresetData reads it and, when it is a state, as a state.
    const auto root = readEngineDocument (data, (size_t) sizeInBytes);
    if (root == nullptr)
        return;

    // A preset blob is a state too: it restores the preset data and nothing else.
    applyPresetXml (*root);
    updateHostDisplay();

    if (root->getTagName().equalsIgnoreCase (stateTag))
        applyStateXml (*root);

    announceParameterValues();
    editorCommands->presetDataApplied();
    editorCommands->viewFlagsRestored();
}

bool AudioEngine::isRestorableState (const void* data, size_t sizeInBytes)
{
    return readEngineDocument (data, sizeInBytes) != nullptr;
}

void AudioEngine::applyStateXml (const juce::XmlElement& root)
{
    const auto* browser = root.getChildByName (browserStateTag);
    presetTree->restore (browser != nullptr ? browser->getFirstChildElement() : nullptr,
                         root.getStringAttribute ("Preset"), root.getStringAttribute ("ActiveUserFolder"));

    auto* master = parameters->getSlot (ParameterTable::masterVolumeIndex);
    master->setValue (readNormalizedAttribute (root, master->getName(), master->getValue()));

    if (root.hasAttribute ("NumberOfVoices"))
        setNumberOfVoices (readLeadingInteger (root.getStringAttribute ("NumberOfVoices")));

    for (int flag = 0; flag < numViewFlags; ++flag)
        setViewFlag ((ViewFlag) flag, root.getBoolAttribute (viewFlagNames[(size_t) flag], getViewFlag ((ViewFlag) flag)));

    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (presetTag))
        {
            applyPresetXml (*child);
            updateHostDisplay();
            break;
        }

    // An atomic, so it is set at once on any thread; making the preset current later on the
    // message thread leaves it alone.
    setPresetSaved (! root.getBoolAttribute (presetChangedTag, false));
}
