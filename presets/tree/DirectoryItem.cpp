#include "presets/tree/DirectoryItem.h"

#include "presets/tree/FileItem.h"
#include "presets/files/PresetFileOperations.h"
#include "presets/tree/PresetTreeOrder.h"

#include <algorithm>

namespace Quellmark::Misc
{

PresetManager::DirectoryItem::DirectoryItem (const juce::File& folder, bool isReadOnly, const juce::String& nameToShow)
    : FileRepresentingItem (folder, isReadOnly),
      displayName (nameToShow)
{
    std::vector<std::string> foldersBeingScanned;
    scan (foldersBeingScanned);
}

PresetManager::DirectoryItem::DirectoryItem (const juce::File& folder, bool isReadOnly, std::vector<std::string>& foldersBeingScanned)
    : FileRepresentingItem (folder, isReadOnly)
{
    scan (foldersBeingScanned);
}

void PresetManager::DirectoryItem::scan (std::vector<std::string>& foldersBeingScanned)
{
    foldersBeingScanned.push_back (getResolvedPath (file));

    for (const auto& entry : juce::RangedDirectoryIterator (file, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& child = entry.getFile();

        if (entry.isDirectory())
        {
            const auto resolved = getResolvedPath (child);
            if (std::find (foldersBeingScanned.begin(), foldersBeingScanned.end(), resolved) == foldersBeingScanned.end())
                addSubItem (new DirectoryItem (child, readOnly, foldersBeingScanned));
        }
        else if (child.hasFileExtension ("prs") && child.getFileNameWithoutExtension().isNotEmpty())
        {
            addSubItem (new FileItem (child, readOnly));
        }
    }

    foldersBeingScanned.pop_back();

    PresetTreeOrder order;
    sortSubItems (order);
}

juce::String PresetManager::DirectoryItem::getUniqueName() const
{
    return displayName.isNotEmpty() ? displayName : file.getFileNameWithoutExtension();
}

void PresetManager::DirectoryItem::open()
{
    if (auto* manager = getPresetManager(); manager != nullptr && ! readOnly)
        manager->makeActiveUserFolder (*this);
}

bool PresetManager::DirectoryItem::canAcceptItem (const PresetTreeItemBase& item) const
{
    const auto* dragged = dynamic_cast<const FileRepresentingItem*> (&item);

    return ! readOnly
           && dragged != nullptr
           && dragged->isMovable()
           && dragged->getParentItem() != this
           && ! dragged->contains (*this)
           && dragged->getPresetManager() == getPresetManager();
}

void PresetManager::DirectoryItem::acceptItem (PresetTreeItemBase& item)
{
    if (auto* dragged = dynamic_cast<FileRepresentingItem*> (&item))
        dragged->moveInto (*this);
}

PresetManager::FileItem* PresetManager::DirectoryItem::addNewPresetFile (const juce::String& fileName)
{
    if (readOnly)
        return nullptr;

    auto* item = new FileItem (file.getChildFile (fileName).getNonexistentSibling(), false);
    PresetTreeOrder order;
    addSubItemSorted (order, item);
    return item;
}

PresetManager::DirectoryItem* PresetManager::DirectoryItem::createNewFolder()
{
    if (readOnly)
        return nullptr;

    const auto newFolder = file.getChildFile ("New Folder").getNonexistentSibling();
    if (! newFolder.createDirectory().wasOk())
        return nullptr;

    auto* item = new DirectoryItem (newFolder, false, juce::String());
    PresetTreeOrder order;
    addSubItemSorted (order, item);
    item->startRenaming();
    item->open();
    return item;
}

} // namespace Quellmark::Misc
