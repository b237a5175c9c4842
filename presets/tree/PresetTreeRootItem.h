#pragma once

// The hidden root of a preset tree: the folders' root ("PresetFiles") or the favourites
// list. Every item finds its manager by walking up to one of these.

#include "presets/PresetManager.h"

namespace Quellmark::Misc
{

class PresetManager::PresetTreeRootItem : public juce::TreeViewItem
{
public:
    PresetTreeRootItem (PresetManager& owner, const juce::String& uniqueName);

    PresetManager& getOwner() const noexcept { return owner; }

    juce::String getUniqueName() const override { return name; }
    bool mightContainSubItems() override { return true; }
    bool canBeSelected() const override { return true; }
    int getItemHeight() const override { return owner.getItemHeight(); }

private:
    PresetManager& owner;
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (PresetTreeRootItem)
};

} // namespace Quellmark::Misc
