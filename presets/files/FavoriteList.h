#pragma once

// The root of the favourites tree: one entry per starred preset, sorted like the preset
// tree. It reads and changes its part of the favourites document: the "FAVLIST" with
// "name" "Default" and "type" "Presets", one "Preset" element with the "id" of each
// favourite's identifier path. Other lists and other children stay as they are, and so do
// the ids of presets this instance does not have (another folder, a drive not mounted).

#include "presets/tree/PresetTreeRootItem.h"

#include <memory>
#include <set>

namespace Quellmark::Misc
{

class PresetManager::FavoriteList : public PresetTreeRootItem
{
public:
    FavoriteList (PresetManager& owner, const juce::String& uniqueName);
    ~FavoriteList() override;

    // For each "Default"/"Presets" list: every favourite is switched off, then each id that
    // names a preset file becomes a favourite (others are skipped, as is a preset whose path
    // cannot be read, which takes no star).
    void loadFavorites (const juce::XmlElement& root);
    // Changes the first "Default"/"Presets" list of the root (a new one appended when there
    // is none) entry by entry: every "Preset" of a removed id goes, each added id not there
    // yet comes at the end. Nothing else changes.
    static void storeChanges (juce::XmlElement& root, const std::set<juce::String>& added, const std::set<juce::String>& removed);

    // The stored ids of the entries, in list order.
    juce::StringArray getPresetPaths() const;
    // The same as a set, to tell what changed.
    std::set<juce::String> getPresetPathSet() const;

    void addEntryFor (FileItem& item);
    // Removes the item's entries. When one was current: with fileStays the file item is
    // loaded again and becomes current; else (the file is leaving) nothing is current.
    void removeEntriesFor (FileItem& item, bool fileStays);

private:
    class LoadingOrder;

    // While ids are read: the tree order with each entry's name made once, not at every
    // comparison of the thousands of sorted insertions.
    std::unique_ptr<LoadingOrder> loadingOrder;

    JUCE_DECLARE_NON_COPYABLE (FavoriteList)
};

} // namespace Quellmark::Misc
