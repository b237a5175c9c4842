/*
 * Builds a folder's whole subtree in one pass at construction. The public constructor sets up a
 * Scan. scanFolder then recurses through real sub-folders at once, by constructing child
 * DirectoryItems that share that Scan. Symbolically linked folders are only queued, and
 * followLinks builds them after the whole real tree is known. The Scan's set of resolved paths is
 * the shared state that keeps each folder on disk shown at most once. The other methods act on the
 * built tree: opening, drag acceptance, new preset items and new folders.
 */
#include "presets/tree/DirectoryItem.h"

#include "common/files/SafeFileWriter.h"
#include "common/checks/XmlTextCheck.h"
#include "presets/tree/FileItem.h"
#include "presets/files/PresetFileOperations.h"
#include "presets/tree/PresetTreeOrder.h"

#include <deque>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Quellmark::Misc
{

// What one scan of a top-level folder has seen: the real folders shown so far and the
// linked folders still to follow.
struct PresetManager::DirectoryItem::Scan
{
    // A queued linked folder: the item it will hang under, its entry, and the depth its own scan
    // starts at (already one below the parent).
    struct Link
    {
        DirectoryItem* parent;
        Entry entry;
        int depth;
    };

    // Resolved path of the top-level folder; a link is followed only to a path at or below it.
    std::string root;
    std::set<std::string> shownFolders;
    std::deque<Link> links;
    // Preset files that are links: their saves leave temporaries beside their targets.
    std::vector<juce::File> linkedPresets;

    bool isInsideRoot (const std::string& path) const
    {
        // A prefix test that must end at a '/': with root /a/b, /a/b/c is inside but /a/bc is not;
        // a root of "/" contains every path.
        return root == "/" || path == root || (path.size() > root.size() && path.compare (0, root.size(), root) == 0 && path[root.size()] == '/');
    }
};

PresetManager::DirectoryItem::DirectoryItem (const juce::File& folder, bool isReadOnly, const juce::String& nameToShow)
    : FileRepresentingItem (folder, isReadOnly),
      displayName (nameToShow)
{
    const std::filesystem::path onDisk (file.getFullPathName().toStdString());
    Scan scan;
    scan.root = getResolvedPath (onDisk);
    // The root counts as shown, so a link leading back to it is never followed.
    scan.shownFolders.insert (scan.root);
    scanFolder (onDisk, scan, 0);
    followLinks (scan);

    // Runs after the whole tree, links included, is built, so linked presets of every level have
    // been collected.
    for (const auto& link : scan.linkedPresets)
        removeLeftOverTemporariesBeside (getFinalTarget (link));
}

PresetManager::DirectoryItem::DirectoryItem (const Entry& entry, bool isReadOnly, Scan& scan, int depth)
    : FileRepresentingItem (entry.shown, isReadOnly, entry.nameUnreadable)
{
    scanFolder (entry.onDisk, scan, depth);
}

// The entries by the bytes of their names, as JUCE's iterator cannot give them: it decodes a
// name that is not valid UTF-8 into another one.
void PresetManager::DirectoryItem::scanFolder (const std::filesystem::path& onDisk, Scan& scan, int depth)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entries (onDisk, error), end; ! error && entries != end; entries.increment (error))
    {
        const auto name = entries->path().filename().string();
        // The shown File is made from a readable form of the disk name; an entry for which
        // getChildOf makes no direct child is skipped below.
        const Entry entry { entries->path(), getChildOf (file, getReadableName (name)), ! isWellFormedUtf8 (name) };
        if (entry.shown == juce::File())
            continue;

        std::error_code typeError;
        if (entries->is_directory (typeError))
        {
            // At maxFolderDepth sub-folders and linked folders are left out, while preset files at
            // that depth are still listed.
            if (depth >= maxFolderDepth)
                continue;

            // is_directory follows links, so a linked folder lands in this branch too; it is
            // queued rather than built. A real folder is built only when its resolved path is new
            // to shownFolders.
            if (entries->is_symlink (typeError))
                scan.links.push_back ({ this, entry, depth + 1 });
            else if (scan.shownFolders.insert (getResolvedPath (entry.onDisk)).second)
                addSubItem (new DirectoryItem (entry, readOnly, scan, depth + 1));
        }
        else if (! readOnly && ! entry.nameUnreadable && getNameReplacedBy (entry.shown.getFileName()).endsWithIgnoreCase (".prs"))
        {
            removeIfLeftOverTemporary (entry.shown);
        }
        else if (entry.shown.hasFileExtension ("prs") && entry.shown.getFileNameWithoutExtension().isNotEmpty())
        {
            // Collected only for writable items with readable names, the same ones whose
            // temporaries the constructor cleans beside the link targets.
            if (! readOnly && ! entry.nameUnreadable && entry.shown.isSymbolicLink())
                scan.linkedPresets.push_back (entry.shown);
            addSubItem (new FileItem (entry.shown, readOnly, entry.nameUnreadable));
        }
    }

    // Items are appended unsorted in the loop and put in tree order once here.
    PresetTreeOrder order;
    sortSubItems (order);
}

// Real folders first: a link never takes the place of the folder it points to.
void PresetManager::DirectoryItem::followLinks (Scan& scan)
{
    PresetTreeOrder order;
    // Queue order makes this breadth-first: a link found while a linked folder is built is
    // appended and handled after all earlier ones. A link resolving outside the root, or to a
    // folder already shown, is dropped without a word.
    while (! scan.links.empty())
    {
        const auto link = scan.links.front();
        scan.links.pop_front();

        const auto resolved = getResolvedPath (link.entry.onDisk);
        if (scan.isInsideRoot (resolved) && scan.shownFolders.insert (resolved).second)
            link.parent->addSubItemSorted (order, new DirectoryItem (link.entry, readOnly, scan, link.depth));
    }
}

juce::String PresetManager::DirectoryItem::getUniqueName() const
{
    // A non-empty display name from the constructor wins; createNewFolder passes none, so such
    // folders use the file name.
    return displayName.isNotEmpty() ? displayName : file.getFileNameWithoutExtension();
}

void PresetManager::DirectoryItem::open()
{
    // A read-only folder is ignored silently, while an unreadable path is reported through
    // refusesUnreadablePath.
    if (auto* manager = getPresetManager(); manager != nullptr && ! readOnly && ! refusesUnreadablePath())
        manager->makeActiveUserFolder (*this);
}

bool PresetManager::DirectoryItem::canAcceptItem (const PresetTreeItemBase& item) const
{
    const auto* dragged = dynamic_cast<const FileRepresentingItem*> (&item);

    // The last test keeps drags between the trees of two managers out; contains rejects dropping a
    // folder into its own subtree.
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
    if (readOnly || hasUnreadablePath())
        return nullptr;

    // The extension is split off the requested name, so "Pad.prs" tries Pad.prs, then Pad(2).prs,
    // and so on; a name without one gets an empty extension.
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
    if (readOnly || refusesUnreadablePath())
        return nullptr;

    const auto newFolder = getFreeChildOf (file, "New Folder", {});
    // Checked as a folder with nothing inside (0) under this folder, since it is not created yet.
    if (! acceptsName (newFolder.getFileName(), { file, {}, true, 0 }))
        return nullptr;

    // mkdir fails, rather than reuse it, on a folder that has appeared since getFreeChildOf
    // looked; the mode 0777 is narrowed by the process umask.
    if (::mkdir (newFolder.getFullPathName().toRawUTF8(), 0777) != 0)
    {
        reportWriteError();
        return nullptr;
    }

    // Built by the public constructor, so the new, empty folder runs its own scan.
    auto* item = new DirectoryItem (newFolder, false, juce::String());
    PresetTreeOrder order;
    addSubItemSorted (order, item);
    // startRenaming opens all parents and scrolls the row into view before the editor starts.
    item->startRenaming();
    item->open();
    return item;
}

} // namespace Quellmark::Misc
