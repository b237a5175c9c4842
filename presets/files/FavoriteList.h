#pragma once

// The root of the favourites tree: one entry per starred preset, sorted like the preset
// tree. It reads and writes its part of the favourites document: the "FAVLIST" with
// "name" "Default" and "type" "Presets", one "Preset" element with the "id" of each
// favourite's identifier path. Any root, other lists and other children stay as they are.

#include "presets/tree/PresetTreeRootItem.h"

#include <memory>

namespace Quellmark::Misc
{

class PresetManager::FavoriteList : public PresetTreeRootItem
{
public:
    FavoriteList (PresetManager& owner, const juce::String& uniqueName);
    ~FavoriteList() override;

    // For each "Default"/"Presets" list: every favourite is switched off, then each id that
    // names a preset file becomes a favourite (others are skipped).
    void loadFavorites (const juce::XmlElement& root);
    // Refills the first "Default"/"Presets" list of the root, or appends a new one.
    void saveFavorites (juce::XmlElement& root) const;

    // The stored ids of the entries, in list order.
    juce::StringArray getPresetPaths() const;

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
