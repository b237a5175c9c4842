// The engine's two documents: preset data ("ZARN_Preset": the 92 host parameters, the split
// points and the parameter links) and the engine state ("ZARN_Plugin_State": what a restart
// restores, with the preset data inside). Both travel in the state blob. One call at a
// time, on the message thread or the host's state thread; links may change meanwhile on
// the message thread.

#include "engine/AudioEngine.h"

#include "common/StateBlob.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
const char* const presetTag = "ZARN_Preset";
const char* const stateTag = "ZARN_Plugin_State";
const char* const browserStateTag = "BrowserState";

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

    const double value = element.getDoubleAttribute (name);
    return std::isfinite (value) && std::abs (value) <= (double) FLT_MAX ? (float) value : fallback;
}

using Quellmark::Misc::readLeadingInteger;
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
            slot->setValue (readFloatAttribute (root, slot->getName(), slot->getValue()));
        }

        // Links come from preset data only: a state carries them in its preset child, so
        // every restore reads them once.
        readLinks (root);
    }

    for (int k = 0; k < (int) defaultSplitPoints.size(); ++k)
    {
        const auto name = splitPointName (k);
        setSplitPoint (k, root.hasAttribute (name) ? readLeadingInteger (root.getStringAttribute (name))
                                                   : defaultSplitPoints[(size_t) k]);
    }
}

void AudioEngine::getPresetData (juce::MemoryBlock& destination)
{
    Quellmark::Misc::writeStateBlob (*createPresetXml(), destination);
}

void AudioEngine::setPresetData (const juce::MemoryBlock& data)
{
    const auto root = Quellmark::Misc::readStateBlob (data.getData(), data.getSize());
    if (root == nullptr)
        return;

    applyPresetXml (*root);
    updateHostDisplay();
    announceParameterValues();
}

bool AudioEngine::isEngineDocument (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase (presetTag) || root.getTagName().equalsIgnoreCase (stateTag);
}

juce::String AudioEngine::getDefaultPresetName() const
{
    return "New Preset";
}

//==============================================================================
void AudioEngine::getStateInformation (juce::MemoryBlock& destination)
{
    juce::XmlElement root (stateTag);

    auto* browser = root.createNewChildElement (browserStateTag);
    if (browserState != nullptr)
        browser->addChildElement (new juce::XmlElement (*browserState));

    root.setAttribute ("Preset", currentPresetPath);
    root.setAttribute ("ActiveUserFolder", activeUserFolder);
    root.setAttribute (parameters->getParameterIdentifier (ParameterTable::masterVolumeIndex),
                       Quellmark::Misc::formatStateNumber ((double) getParameterValue (ParameterTable::masterVolumeIndex)));
    root.setAttribute ("NumberOfVoices", getNumberOfVoices());

    for (int flag = 0; flag < numViewFlags; ++flag)
        root.setAttribute (viewFlagNames[(size_t) flag], viewFlags[(size_t) flag] ? 1 : 0);

    root.setAttribute ("PresetChangedState", isPresetChanged() ? 1 : 0);
    root.addChildElement (createPresetXml().release());

    Quellmark::Misc::writeStateBlob (root, destination);
}

void AudioEngine::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Parsed once, then read as setPresetData reads it and, when it is a state, as a state.
    const auto root = Quellmark::Misc::readStateBlob (data, (size_t) sizeInBytes);
    if (root == nullptr)
        return;

    // A preset blob is a state too: it restores the preset data and nothing else.
    applyPresetXml (*root);
    updateHostDisplay();

    if (root->getTagName().equalsIgnoreCase (stateTag))
        applyStateXml (*root);

    announceParameterValues();
}

void AudioEngine::applyStateXml (const juce::XmlElement& root)
{
    if (const auto* browser = root.getChildByName (browserStateTag); browser != nullptr && browser->getFirstChildElement() != nullptr)
        browserState = std::make_unique<juce::XmlElement> (*browser->getFirstChildElement());

    currentPresetPath = root.getStringAttribute ("Preset");
    activeUserFolder = root.getStringAttribute ("ActiveUserFolder");

    auto* master = parameters->getSlot (ParameterTable::masterVolumeIndex);
    master->setValue (readFloatAttribute (root, master->getName(), master->getValue()));

    if (root.hasAttribute ("NumberOfVoices"))
        setNumberOfVoices (readLeadingInteger (root.getStringAttribute ("NumberOfVoices")));

    for (int flag = 0; flag < numViewFlags; ++flag)
        viewFlags[(size_t) flag] = root.getBoolAttribute (viewFlagNames[(size_t) flag], viewFlags[(size_t) flag]);

    for (const auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (presetTag))
        {
            applyPresetXml (*child);
            updateHostDisplay();
            break;
        }

    setPresetChanged (root.getBoolAttribute ("PresetChangedState", false));
}
