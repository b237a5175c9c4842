#include "presets/tree/DirectoryItem.h"

#include "presets/tree/FileItem.h"
#include "presets/files/PresetFileOperations.h"
#include "presets/tree/PresetTreeOrder.h"

#include <deque>
#include <set>
#include <string>
#include <sys/stat.h>

namespace Quellmark::Misc
{

// What one scan of a top-level folder has seen: the real folders shown so far and the
// linked folders still to follow.
struct PresetManager::DirectoryItem::Scan
{
    struct Link
    {
        DirectoryItem* parent;
        juce::File folder;
        int depth;
    };

    std::string root;
    std::set<std::string> shownFolders;
    std::deque<Link> links;

    bool isInsideRoot (const std::string& path) const
    {
        return root == "/" || path == root || (path.size() > root.size() && path.compare (0, root.size(), root) == 0 && path[root.size()] == '/');
    }
};

PresetManager::DirectoryItem::DirectoryItem (const juce::File& folder, bool isReadOnly, const juce::String& nameToShow)
    : FileRepresentingItem (folder, isReadOnly),
      displayName (nameToShow)
{
    Scan scan;
    scan.root = getResolvedPath (file);
    scan.shownFolders.insert (scan.root);
    scanFolder (scan, 0);
    followLinks (scan);
}

PresetManager::DirectoryItem::DirectoryItem (const juce::File& folder, bool isReadOnly, Scan& scan, int depth)
    : FileRepresentingItem (folder, isReadOnly)
{
    scanFolder (scan, depth);
}

void PresetManager::DirectoryItem::scanFolder (Scan& scan, int depth)
{
    for (const auto& entry : juce::RangedDirectoryIterator (file, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& child = entry.getFile();

        if (entry.isDirectory())
        {
            if (depth >= maxFolderDepth)
                continue;

            if (child.isSymbolicLink())
                scan.links.push_back ({ this, child, depth + 1 });
            else if (scan.shownFolders.insert (getResolvedPath (child)).second)
                addSubItem (new DirectoryItem (child, readOnly, scan, depth + 1));
        }
        else if (child.hasFileExtension ("prs") && child.getFileNameWithoutExtension().isNotEmpty())
        {
            addSubItem (new FileItem (child, readOnly));
        }
    }

    PresetTreeOrder order;
    sortSubItems (order);
}

// Real folders first: a link never takes the place of the folder it points to.
void PresetManager::DirectoryItem::followLinks (Scan& scan)
{
    PresetTreeOrder order;
    while (! scan.links.empty())
    {
        const auto link = scan.links.front();
        scan.links.pop_front();

        const auto resolved = getResolvedPath (link.folder);
        if (scan.isInsideRoot (resolved) && scan.shownFolders.insert (resolved).second)
            link.parent->addSubItemSorted (order, new DirectoryItem (link.folder, readOnly, scan, link.depth));
    }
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

    const auto extension = getChildOf (file, fileName).getFileExtension();
    const auto target = getFreeChildOf (file, fileName.dropLastCharacters (extension.length()), extension);
    if (target == juce::File())
        return nullptr;

    auto* item = new FileItem (target, false);
    PresetTreeOrder order;
    addSubItemSorted (order, item);
    return item;
}

PresetManager::DirectoryItem* PresetManager::DirectoryItem::createNewFolder()
{
    if (readOnly)
        return nullptr;

    const auto newFolder = getFreeChildOf (file, "New Folder", {});
    if (! acceptsName (newFolder.getFileName(), { file, {}, true, 0 }))
        return nullptr;

    if (::mkdir (newFolder.getFullPathName().toRawUTF8(), 0777) != 0)
    {
        reportWriteError();
        return nullptr;
    }

    auto* item = new DirectoryItem (newFolder, false, juce::String());
    PresetTreeOrder order;
    addSubItemSorted (order, item);
    item->startRenaming();
    item->open();
    return item;
}

} // namespace Quellmark::Misc
