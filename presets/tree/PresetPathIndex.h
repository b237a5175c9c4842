#pragma once

// The preset files of a tree by identifier path, for many lookups at once (the favourites
// file names thousands): one walk of the tree instead of one per path. A path finds what
// PresetManager::findPresetByPath finds: the first preset file of that path in tree order,
// whether folders or other presets share its name.

#include "presets/PresetManager.h"

#include <unordered_map>

namespace Quellmark::Misc
{

class PresetPathIndex
{
public:
    // Indexes every preset file below the root; the tree must not change while this lives.
    explicit PresetPathIndex (const juce::TreeViewItem& root);

    // The file whose identifier path ("/PresetFiles/User Presets/Bass/Deep") is the path;
    // null when none.
    PresetManager::FileItem* find (const juce::String& path) const;

private:
    void addBelow (const juce::TreeViewItem& parent, const juce::String& parentPath);

    std::unordered_map<juce::String, PresetManager::FileItem*> files;

    JUCE_DECLARE_NON_COPYABLE (PresetPathIndex)
};

} // namespace Quellmark::Misc
