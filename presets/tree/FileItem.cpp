#include "presets/tree/FileItem.h"

#include "common/files/SafeFileWriter.h"
#include "presets/files/FavoriteList.h"

namespace Quellmark::Misc
{

PresetManager::FileItem::FileItem (const juce::File& fileToShow, bool isReadOnly, bool isNameUnreadable)
    : FileRepresentingItem (fileToShow, isReadOnly, isNameUnreadable)
{
    favourite.addListener (this);
}

// Its favourite entries left the list before the item left the tree (the manager's
// discardItem, or the favourites list going first when the manager is destroyed).
PresetManager::FileItem::~FileItem()
{
    favourite.removeListener (this);
}

bool PresetManager::FileItem::openPreset (bool reportFailure)
{
    if (! loadPreset (reportFailure))
        return false;

    getPresetManager()->setCurrentItem (*this);
    return true;
}

bool PresetManager::FileItem::loadPreset (bool reportFailure)
{
    if (hasUnreadablePath())
    {
        if (reportFailure)
            refusesUnreadablePath();
        return false;
    }

    auto* manager = getPresetManager();
    return manager != nullptr && manager->loadPresetFile (*this, reportFailure);
}

bool PresetManager::FileItem::savePreset()
{
    auto* manager = getPresetManager();
    if (readOnly || manager == nullptr || hasUnreadablePath())
        return false;

    juce::MemoryBlock data;
    manager->client.getPresetData (data);

    // No data is no preset, and a preset larger than a read takes would be one no longer: a
    // file that was there stays.
    return data.getSize() > 0 && data.getSize() <= (size_t) maxPresetFileSize && replaceFileSafely (file, data);
}

bool PresetManager::FileItem::isFavorite() const
{
    return (bool) favourite.getValue();
}

void PresetManager::FileItem::setFavorite (bool shouldBeFavorite)
{
    if (isFavorite() == shouldBeFavorite)
        return;

    // A value that has listeners when it is set posts its news to the message thread, which
    // must never act on a tree that another thread is still building (a host's thread builds
    // the engine). So it is set unheard, and everyone is told here and now.
    favourite.removeListener (this);
    favourite.setValue (shouldBeFavorite);
    favourite.addListener (this);
    favourite.getValueSource().sendChangeMessage (true);
}

void PresetManager::FileItem::valueChanged (juce::Value&)
{
    auto* manager = getPresetManager();
    if (manager == nullptr)
        return;

    if (isFavorite() && refusesUnreadablePath())
    {
        favourite.setValue (false);
        return;
    }

    if (isFavorite())
        manager->getFavoriteList().addEntryFor (*this);
    else
        manager->getFavoriteList().removeEntriesFor (*this, true);

    manager->favoritesChanged();
}

} // namespace Quellmark::Misc
