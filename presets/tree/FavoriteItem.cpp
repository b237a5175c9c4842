/*
 * Forwards a favourites-list entry to the FileItem it stands for: its name, path and loading all
 * come from that item.
 */
#include "presets/tree/FavoriteItem.h"

#include "presets/tree/FileItem.h"

namespace Quellmark::Misc
{

PresetManager::FavoriteItem::FavoriteItem (FileItem& fileItemToShow)
    : fileItem (fileItemToShow)
{
    // Sharing the value source means setting either flag sets both.
    favourite.referTo (*fileItem.getFavoriteValue());
}

juce::String PresetManager::FavoriteItem::getPresetPath() const
{
    return fileItem.getItemIdentifierString();
}

juce::String PresetManager::FavoriteItem::getUniqueName() const
{
    return fileItem.getUniqueName();
}

bool PresetManager::FavoriteItem::openPreset (bool reportFailure)
{
    auto* manager = getPresetManager();
    if (manager == nullptr || ! fileItem.loadPreset (reportFailure))
        return false;

    // The entry, not the file item, becomes current.
    manager->setCurrentItem (*this);
    return true;
}

} // namespace Quellmark::Misc
