#include "engine/PresetTreeHandOver.h"

#include "presets/tree/DirectoryItem.h"

namespace
{
const char* const browserStateTag = "BrowserState";

// The open folders only, to the given depth: a folder a state does not mention is restored
// closed, so the closed ones (every preset among them) need no room in the state.
std::unique_ptr<juce::XmlElement> openFoldersOnly (const juce::XmlElement& openness, int depthLeft)
{
    auto copy = std::make_unique<juce::XmlElement> (openness.getTagName());
    for (int i = 0; i < openness.getNumAttributes(); ++i)
        copy->setAttribute (openness.getAttributeName (i), openness.getAttributeValue (i));

    if (depthLeft > 1)
        for (const auto* child : openness.getChildWithTagNameIterator ("OPEN"))
            copy->addChildElement (openFoldersOnly (*child, depthLeft - 1).release());

    return copy;
}
} // namespace

PresetTreeHandOver::PresetTreeHandOver (Quellmark::Misc::PresetManager& managerToUse)
    : manager (managerToUse)
{
    copyTree();
}

PresetTreeHandOver::~PresetTreeHandOver()
{
    cancelPendingUpdate();
}

bool PresetTreeHandOver::ownsTree()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

//==============================================================================
void PresetTreeHandOver::restore (const juce::XmlElement* restoredOpenness, const juce::String& restoredPresetPath,
                                  const juce::String& restoredActiveUserFolder)
{
    auto opennessCopy = restoredOpenness != nullptr ? openFoldersOnly (*restoredOpenness, maxOpennessDepth) : nullptr;
    {
        const juce::ScopedLock sl (lock);
        // A state without openness keeps what an earlier restore still has to apply.
        if (opennessCopy != nullptr)
        {
            openness = std::move (opennessCopy);
            restoredOpennessWaits = true;
        }
        presetPath = restoredPresetPath;
        activeUserFolder = restoredActiveUserFolder;
        restoredPartWaits = true;
    }

    if (ownsTree())
        applyRestoredPart();
    else
        triggerAsyncUpdate();
}

void PresetTreeHandOver::handleAsyncUpdate()
{
    applyRestoredPart();
}

// In the order of a state: open folders, current preset, save target. False when no
// restored part waited.
bool PresetTreeHandOver::applyRestoredPart()
{
    std::unique_ptr<juce::XmlElement> opennessToApply;
    juce::String path, folder;
    {
        const juce::ScopedLock sl (lock);
        if (! restoredPartWaits)
            return false;

        if (restoredOpennessWaits && openness != nullptr)
            opennessToApply = std::make_unique<juce::XmlElement> (*openness);
        path = presetPath;
        folder = activeUserFolder;
        restoredPartWaits = restoredOpennessWaits = false;
    }

    if (opennessToApply != nullptr)
        manager.restoreOpennessState (*opennessToApply);
    manager.restoreCurrentPreset (path);
    manager.setActiveUserFolder (folder);

    copyTree();
    return true;
}

//==============================================================================
void PresetTreeHandOver::treeChanged()
{
    copyTree();
}

void PresetTreeHandOver::copyTree()
{
    const auto treeOpenness = manager.getOpennessState();
    auto opennessCopy = treeOpenness != nullptr ? openFoldersOnly (*treeOpenness, maxOpennessDepth) : nullptr;
    const auto path = manager.getCurrentPresetPath();
    const auto folder = manager.getActiveUserFolder()->getItemIdentifierString();

    const juce::ScopedLock sl (lock);
    // A restore that came meanwhile is newer than this tree.
    if (restoredPartWaits)
        return;

    openness = std::move (opennessCopy);
    presetPath = path;
    activeUserFolder = folder;
}

void PresetTreeHandOver::writeTo (juce::XmlElement& state)
{
    // On the message thread the tree itself is written, with any restore applied first.
    if (ownsTree() && ! applyRestoredPart())
        copyTree();

    const juce::ScopedLock sl (lock);
    auto* browser = state.createNewChildElement (browserStateTag);
    if (openness != nullptr)
        browser->addChildElement (new juce::XmlElement (*openness));

    state.setAttribute ("Preset", presetPath);
    state.setAttribute ("ActiveUserFolder", activeUserFolder);
}
