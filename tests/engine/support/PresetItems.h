#pragma once

// Lookups in a preset tree, for the preset tests.

#include "presets/PresetManager.h"

#include <stdexcept>

// The preset-tree item at a path, of the wanted kind (a preset when one has the path); throws
// (a failed test) when there is none.
template <typename ItemType>
ItemType& presetItemAt (const Quellmark::Misc::PresetManager& manager, const juce::String& path)
{
    auto* item = manager.findPresetByPath (path);
    if (item == nullptr)
        item = manager.findItemByPath (path);
    if (auto* wanted = dynamic_cast<ItemType*> (item))
        return *wanted;
    throw std::runtime_error (("no such item: " + path).toStdString());
}

// The names of an item's sub-items, in tree order.
inline juce::StringArray namesBelow (const juce::TreeViewItem& item)
{
    juce::StringArray names;
    for (int i = 0; i < item.getNumSubItems(); ++i)
        names.add (item.getSubItem (i)->getUniqueName());
    return names;
}
