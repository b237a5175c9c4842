#pragma once

// The preset-tree item at a path, of the wanted kind (a preset when one has the path); throws
// (a failed test) when there is none.

#include "presets/PresetManager.h"

#include <stdexcept>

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
