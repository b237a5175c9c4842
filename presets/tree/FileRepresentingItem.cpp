/*
 * Shared behaviour of tree items that stand for a file or folder: naming, renaming, moving,
 * deleting and the context menu. A change on disk goes through moveOnDisk or overwriteThroughLink.
 * The tree then follows through placeKeepingStars, which moves the item (setFile rewrites the
 * files of all descendants). It also checks that the favourites file could be rewritten to match,
 * and undoes the disk step when it could not. The unreadable-name flag is inherited by walking up
 * the parents. Renaming and moving ask refusesUnreadablePath first, deleting asks
 * hasUnreadablePath. Answers that come later, from the overwrite question or the menu, hold the
 * item weakly.
 */
#include "presets/tree/FileRepresentingItem.h"

#include "common/files/RegularFileReader.h"
#include "common/files/SafeFileWriter.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/files/FavoriteList.h"
#include "presets/tree/FileItem.h"
#include "presets/files/PresetFileOperations.h"
#include "presets/tree/PresetTreeOrder.h"

#include <filesystem>
#include <system_error>

namespace Quellmark::Misc
{
namespace
{
// Called as the menu closes on its entry, before the choice is delivered.
class KeepKeysWhenChosen final : public juce::PopupMenu::CustomCallback
{
public:
    // The slot is shared with the result callback of showPopupMenu, which resets it after handling
    // the choice; whatever keepKeysForNameEditor returns is held from the menu closing until then.
    KeepKeysWhenChosen (PresetManager::PresetTreeItemBase& chosenFrom, std::shared_ptr<std::shared_ptr<void>> slot)
        : item (&chosenFrom),
          keys (std::move (slot))
    {
    }

    bool menuItemTriggered() override
    {
        // When the item is gone, the slot stays empty.
        if (auto* manager = item != nullptr ? item->getPresetManager() : nullptr)
            *keys = manager->keepKeysForNameEditor();
        // True lets the menu close and deliver the choice as usual.
        return true;
    }

private:
    juce::WeakReference<PresetManager::PresetTreeItemBase> item;
    std::shared_ptr<std::shared_ptr<void>> keys;
};
} // namespace

// The question handed to the client; it holds the item weakly, so an answer that comes
// after the item was deleted does nothing.
class PresetManager::FileRepresentingItem::PresetOverwriteRequest final : public PresetClient::PresetOverwriteRequest
{
public:
    PresetOverwriteRequest (FileRepresentingItem& itemToRename, const juce::String& wantedName)
        : item (&itemToRename),
          name (wantedName)
    {
    }

    juce::String getPresetName() const override { return name; }

    void reply (bool overwrite) override
    {
        // Only the first reply counts; a later one, or one after the item was deleted, does
        // nothing.
        if (answered)
            return;

        answered = true;
        if (auto* target = dynamic_cast<FileRepresentingItem*> (item.get()))
            target->renameTo (name, overwrite ? RenameMode::overwrite : RenameMode::keepBoth);
    }

private:
    juce::WeakReference<PresetTreeItemBase> item;
    const juce::String name;
    bool answered = false;
};

//==============================================================================
PresetManager::FileRepresentingItem::FileRepresentingItem (const juce::File& fileToShow, bool isReadOnly, bool isNameUnreadable)
    : file (fileToShow),
      readOnly (isReadOnly),
      nameUnreadable (isNameUnreadable)
{
}

PresetManager::FileRepresentingItem::~FileRepresentingItem()
{
    dismissNameEditor();
}

bool PresetManager::FileRepresentingItem::isTopLevel() const noexcept
{
    // Top level means there is no parent, or the parent is not a PresetTreeItemBase.
    return dynamic_cast<PresetTreeItemBase*> (getParentItem()) == nullptr;
}

juce::String PresetManager::FileRepresentingItem::getUniqueName() const
{
    return file.getFileNameWithoutExtension();
}

bool PresetManager::FileRepresentingItem::isMovable() const
{
    // Top-level folders are the roots of their trees and never move.
    return ! readOnly && ! isTopLevel();
}

bool PresetManager::FileRepresentingItem::hasUnreadablePath() const noexcept
{
    // A readable name under an unreadable folder still has an unreadable path, since the flag is
    // checked on every item up to the root.
    for (auto* item = this; item != nullptr; item = dynamic_cast<const FileRepresentingItem*> (item->getParentItem()))
        if (item->nameUnreadable)
            return true;

    return false;
}

bool PresetManager::FileRepresentingItem::refusesUnreadablePath()
{
    if (! hasUnreadablePath())
        return false;

    if (auto* manager = getPresetManager())
        manager->reportNameProblem (describeUnreadablePath());
    return true;
}

juce::String PresetManager::FileRepresentingItem::describeUnreadablePath() const
{
    auto* named = this;
    // Precondition: hasUnreadablePath is true, so some item on the way up has the flag;
    // refusesUnreadablePath checks that before calling.
    while (! named->nameUnreadable)
        named = dynamic_cast<const FileRepresentingItem*> (named->getParentItem());

    const bool isPreset = named->isPresetFile();
    juce::String text ("The name of ");
    text << (isPreset ? "" : "the folder ") << named->getUniqueName().quoted();
    if (named != this)
        text << ", which holds " << getUniqueName().quoted() << ",";

    text << " is not valid UTF-8 (" << juce::String::charToString ((juce::juce_wchar) 0xfffd).quoted() << " marks what cannot be read), "
         << (isPreset ? "so Zarn can neither open, rename, move, delete nor star it."
                      : "so Zarn can neither rename, move nor delete it, open or star what it holds, nor save into it.")
         << " Rename it with a file manager, in " << named->file.getParentDirectory().getFullPathName().quoted() << ".";
    return text;
}

void PresetManager::FileRepresentingItem::startRenaming()
{
    // Parents are opened first, so the row exists and can be scrolled to.
    for (auto* parent = getParentItem(); parent != nullptr; parent = parent->getParentItem())
        parent->setOpen (true);

    if (auto* view = getOwnerView())
        view->scrollToKeepItemVisible (this);

    // A read-only item is still revealed and scrolled to, only without a name editor.
    if (auto* manager = getPresetManager(); manager != nullptr && ! readOnly)
        manager->getWindowActions().startRenaming (*this);
}

//==============================================================================
void PresetManager::FileRepresentingItem::renameTo (const juce::String& newName, RenameMode mode)
{
    // An unchanged or empty name, a top-level or read-only item, or an unreadable path ends the
    // rename before anything is checked.
    if (readOnly || isTopLevel() || newName.isEmpty() || newName == getUniqueName() || refusesUnreadablePath())
        return;

    // The extension is appended, never replaced: "v1.5" becomes v1.5.prs, and a folder
    // Vol.2 renamed to Bank becomes Bank.2.
    const auto folder = file.getParentDirectory();
    // getChildOf gives an empty File for a name that makes no direct child, such as one holding
    // '/'.
    auto target = getChildOf (folder, newName + file.getFileExtension());
    if (! acceptsName (newName, getNamePlace (folder)) || target == juce::File())
        return;

    // A folder in the way is never replaced: the item takes the first free numbered name, e.g.
    // Pads(2).prs.
    if (target.isDirectory())
        return moveTo (getFreeChildOf (folder, newName, file.getFileExtension()));

    // Nothing there (a dangling link counts as something, hence the second test), or the item's
    // own file in another letter case: a plain move.
    if ((! target.exists() && ! target.isSymbolicLink()) || isSameFileOnDisk (file, target))
        return moveTo (target);

    // Only a preset is ever replaced, and only by a preset.
    const bool presetMeetsPreset = isPresetFile() && target.existsAsFile() && target.hasFileExtension ("prs");
    auto* manager = getPresetManager();

    // Anything but preset onto preset gets a numbered name, and so does ask when no manager can
    // put the question.
    if (! presetMeetsPreset || (mode == RenameMode::ask && manager == nullptr))
        mode = RenameMode::keepBoth;

    switch (mode)
    {
        case RenameMode::ask:
            // The answer comes later through PresetOverwriteRequest::reply.
            manager->client.confirmPresetOverwrite (std::make_unique<PresetOverwriteRequest> (*this, newName));
            return;

        case RenameMode::overwrite:
            // A link back to this item's own file is not written through: copying the bytes onto
            // itself and then deleting this file would lose them.
            if (leadsElsewhere (target))
                return overwriteThroughLink (target);
            // The sibling goes first because moveKeepingLinks never replaces; when it cannot be
            // removed the rename does not happen.
            if (removeSiblingPreset (target))
                moveTo (target);
            else
                reportWriteError();
            return;

        case RenameMode::keepBoth:
            // E.g. "Bass" beside an existing Bass.prs gives Bass(2).prs, or the next free number.
            moveTo (getFreeChildOf (folder, newName, file.getFileExtension()));
            return;
    }
}

// The sibling preset whose file is the target goes with its tree entry; a file that no
// item shows goes alone. The target takes the sibling's spelling.
bool PresetManager::FileRepresentingItem::removeSiblingPreset (juce::File& target)
{
    // target becomes the sibling's own spelling, e.g. bass.prs when Bass was typed on a
    // case-ignoring disk, so the move lands on the name as it is on disk.
    if (auto* sibling = findSiblingShowing (target))
    {
        target = sibling->getFile();
        return sibling->deleteItem();
    }

    // A file no item shows is deleted only when it is there and is not a folder.
    return target.existsAsFile() && target.deleteFile();
}

PresetManager::FileItem* PresetManager::FileRepresentingItem::findSiblingShowing (const juce::File& target) const
{
    if (auto* parent = getParentItem())
    {
        for (int i = 0; i < parent->getNumSubItems(); ++i)
        {
            auto* sibling = dynamic_cast<FileItem*> (parent->getSubItem (i));
            // Matches another letter case of the same path, but not a hard link.
            if (sibling != nullptr && sibling != this && isSameFileOnDisk (sibling->getFile(), target))
                return sibling;
        }
    }
    return nullptr;
}

// A link that does not lead to this item's own file: overwriting it writes through to its end.
bool PresetManager::FileRepresentingItem::leadsElsewhere (const juce::File& target) const
{
    return target.isSymbolicLink() && ! leadToTheSameFile (target, file);
}

// The link stays a link: this preset's bytes replace the file at its end, and only then is
// this file removed. A failed step says Write Error and loses nothing: before the write all is
// as it was, after it the link holds the bytes and this file still does.
void PresetManager::FileRepresentingItem::overwriteThroughLink (juce::File link)
{
    auto* sibling = findSiblingShowing (link);
    // The sibling's spelling of the link is used, so the entry shown afterwards names the same
    // path.
    if (sibling != nullptr)
        link = sibling->getFile();

    // Reading stops at maxPresetFileSize; any result but Kind::read stops here, before anything
    // has changed.
    const auto source = readRegularFile (file, (size_t) maxPresetFileSize);
    if (source.kind != RegularFileContents::Kind::read || ! replaceFileSafely (link, source.bytes)
        || ! file.deleteFile())
        return reportWriteError();

    auto& parent = *getParentItem();
    // The sibling's entry leaves; placeKeepingStars below gives this item the link's path, so from
    // then on this item shows the link.
    if (sibling != nullptr)
        sibling->leaveTree();

    // Undone, the file comes back, and the link is shown again with the bytes it now holds.
    placeKeepingStars (link, parent, [&parent, bytes = source.bytes, link] (const juce::File& formerFile)
                       {
                           // Returning false tells placeKeepingStars the undo failed, and the
                           // stars are reported lost.
                           if (! replaceFileSafely (formerFile, bytes))
                               return false;
                           PresetTreeOrder order;
                           parent.addSubItemSorted (order, new FileItem (link, false));
                           return true;
                       });
}

void PresetManager::FileRepresentingItem::moveTo (const juce::File& target)
{
    // The parent stays: this is a rename in place.
    moveOnDisk (target, *getParentItem());
}

bool PresetManager::FileRepresentingItem::moveOnDisk (const juce::File& target, juce::TreeViewItem& newParent)
{
    // A numbered name can be too long where the typed one fitted.
    const auto targetName = target.getFileName().dropLastCharacters (file.getFileExtension().length());
    if (target != juce::File() && ! acceptsName (targetName, getNamePlace (target.getParentDirectory())))
        return false;

    // An empty target, when no usable name was found, counts as refused and shows Write Error.
    const auto outcome = target == juce::File() ? MoveOutcome::refused : moveKeepingLinks (file, target);
    if (outcome == MoveOutcome::linkWouldBreak)
        reportLinkWouldBreak();
    else if (outcome == MoveOutcome::refused)
        reportWriteError();

    // Only a completed disk move reaches the tree. The undo moves from this->file, which placeAt
    // has set to the target by the time it runs.
    return outcome == MoveOutcome::moved
           && placeKeepingStars (target, newParent, [this] (const juce::File& formerFile)
                                 { return moveKeepingLinks (file, formerFile) == MoveOutcome::moved; });
}

bool PresetManager::FileRepresentingItem::placeKeepingStars (const juce::File& target, juce::TreeViewItem& newParent,
                                                             const std::function<bool (const juce::File&)>& undoOnDisk)
{
    auto* manager = getPresetManager();
    // Favourite paths are compared before and after, so only a move that changed a stored path
    // needs the favourites file written.
    const auto starsBefore = manager != nullptr ? manager->getFavoriteList().getPresetPaths() : juce::StringArray();
    const auto formerFile = file;
    auto& formerParent = *getParentItem();
    placeAt (target, newParent);

    // Succeeds without a manager, when no stored path changed, or when the new paths were written.
    if (manager == nullptr || manager->getFavoriteList().getPresetPaths() == starsBefore || manager->writeFavoritesIfChanged())
        return true;

    // The stored stars still name the old paths: back there, nothing is lost.
    const bool undone = undoOnDisk (formerFile);
    // When the undo on disk failed, the item stays at its new place.
    if (undone)
        placeAt (formerFile, formerParent);

    manager->showStoredFavorites();
    manager->reportFavoritesWriteError (describeStarsAfterUndo (undone, &formerParent == &newParent));
    // True means the item ends at the target, which is the case only when the undo failed.
    return ! undone;
}

void PresetManager::FileRepresentingItem::placeAt (const juce::File& newFile, juce::TreeViewItem& parent)
{
    // Descendants get their new paths before any reparenting, so the sorts in afterMove see the
    // new names.
    setFile (newFile);

    // Taken out without being deleted: the current preset, the save target and the
    // favourites keep pointing at it.
    if (auto* oldParent = getParentItem(); oldParent != &parent)
    {
        oldParent->removeSubItem (getIndexInParent(), false);
        PresetTreeOrder order;
        parent.addSubItemSorted (order, this);
    }

    afterMove();
}

juce::String PresetManager::FileRepresentingItem::describeStarsAfterUndo (bool undone, bool wasRename) const
{
    const auto name = getUniqueName().quoted();
    const juce::String stars = isPresetFile() ? "its star" : "the stars of the presets in it";

    // E.g. a preset Bass whose undo failed gives: "Bass" could not be put back either: its star is
    // lost.
    if (! undone)
        return name + " could not be put back either: " + stars + (isPresetFile() ? " is" : " are") + " lost.";

    return name + (wasRename ? " keeps its old name" : " stays where it was") + ", so that " + stars + (isPresetFile() ? " is" : " are") + " not lost.";
}

void PresetManager::FileRepresentingItem::relocate (const juce::File& newParentFolder)
{
    // Only the path changes, nothing on disk: the same name under the parent's new path, passed on
    // to this item's own children through setFile.
    setFile (getChildOf (newParentFolder, file.getFileName()));
}

void PresetManager::FileRepresentingItem::setFile (const juce::File& newFile)
{
    file = newFile;

    // Through relocate this reaches every item below, e.g. moving Bank into Old makes Bank/Pad.prs
    // Old/Bank/Pad.prs.
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FileRepresentingItem*> (getSubItem (i)))
            child->relocate (file);
}

void PresetManager::FileRepresentingItem::afterMove()
{
    PresetTreeOrder order;
    // Only the current parent is re-sorted; an old parent has already lost the item, which leaves
    // its order intact.
    if (auto* parent = getParentItem())
        parent->sortSubItems (order);

    if (auto* manager = getPresetManager())
    {
        auto& favourites = manager->getFavoriteList();
        // The favourites list is re-sorted too, as its entries show names that a rename may have
        // changed.
        favourites.sortSubItems (order);
        favourites.treeHasChanged();
        // Its rows show their presets' names, which nothing else tells to repaint.
        if (auto* favouritesView = favourites.getOwnerView())
            favouritesView->repaint();
        manager->refreshControlsSoon();
    }

    treeHasChanged();
}

void PresetManager::FileRepresentingItem::reportWriteError()
{
    if (auto* manager = getPresetManager())
        manager->reportWriteError();
}

void PresetManager::FileRepresentingItem::reportLinkWouldBreak()
{
    std::error_code error;
    // The link text is read for the message only; when reading fails the text is empty.
    const auto text = std::filesystem::read_symlink (file.getFullPathName().toStdString(), error).string();
    if (auto* manager = getPresetManager())
        manager->windowActions->showError ("Move Error", getUniqueName().quoted() + " is a symbolic link to " + juce::String (text).quoted()
                                                             + ", which leads into a folder that is not there, so it cannot be made to lead there from another folder. It stays where it was.");
}

bool PresetManager::FileRepresentingItem::acceptsName (const juce::String& name, const ItemNamePlace& place)
{
    // An empty problem text means the name is fine.
    const auto problem = findItemNameProblem (name, place);
    if (problem.isEmpty())
        return true;

    if (auto* manager = getPresetManager())
        manager->reportNameProblem (problem);
    return false;
}

ItemNamePlace PresetManager::FileRepresentingItem::getNamePlace (const juce::File& folder) const
{
    // A folder carries the longest relative path below it, so a new name is checked together with
    // everything under it.
    return { folder, file.getFileExtension(), ! isPresetFile(), getLongestPathInside() };
}

size_t PresetManager::FileRepresentingItem::getLongestPathInside() const
{
    if (isPresetFile())
        return 0;

    size_t longest = 0;
    for (int i = 0; i < getNumSubItems(); ++i)
    {
        if (auto* child = dynamic_cast<const FileRepresentingItem*> (getSubItem (i)))
        {
            // A preset adds the extra bytes of its temporary's name; a sub-folder adds at least
            // presetRoomInsideFolder, even when empty.
            const auto below = child->isPresetFile() ? temporaryNameExtraBytes : std::max (presetRoomInsideFolder, child->getLongestPathInside());
            // The 1 is the '/'. E.g. an empty child folder "A" gives 1 + 1 +
            // presetRoomInsideFolder.
            longest = std::max (longest, 1 + child->getFile().getFileName().getNumBytesAsUTF8() + below);
        }
    }
    return longest;
}

//==============================================================================
bool PresetManager::FileRepresentingItem::deleteItem()
{
    // deleteFile fails on a folder that still holds entries, including files the tree does not
    // show; the caller then reports it.
    if (readOnly || isTopLevel() || hasUnreadablePath() || ! file.deleteFile())
        return false;

    leaveTree();
    return true;
}

void PresetManager::FileRepresentingItem::leaveTree()
{
    auto* manager = getPresetManager();
    // When this is the current preset, an adjacent one is opened first, without reporting a failed
    // load.
    if (manager != nullptr && manager->getCurrentItem() == this)
        openAdjacentPreset (false);

    // Without a manager, the parent removes and deletes the item (true).
    if (manager != nullptr)
        manager->discardItem (*this);
    else if (auto* parent = getParentItem())
        parent->removeSubItem (getIndexInParent(), true);
}

bool PresetManager::FileRepresentingItem::moveInto (DirectoryItem& folder)
{
    // Both ends are checked for unreadable paths: the item being moved and the folder taking it.
    if (! folder.canAcceptItem (*this) || refusesUnreadablePath() || folder.refusesUnreadablePath())
        return false;

    // The name is kept, or numbered when taken, e.g. Pad.prs into a folder that has one becomes
    // Pad(2).prs.
    return moveOnDisk (getFreeChildOf (folder.getFile(), file.getFileNameWithoutExtension(), file.getFileExtension()), folder);
}

//==============================================================================
std::vector<PresetManager::FileRepresentingItem::MenuEntry> PresetManager::FileRepresentingItem::getMenuEntries()
{
    std::vector<MenuEntry> entries;
    // A read-only item has no entries, so showPopupMenu shows no menu.
    if (readOnly)
        return entries;

    if (! isPresetFile())
        entries.push_back ({ createFolderCommand, "Create new Folder", true });

    if (! isTopLevel())
    {
        entries.push_back ({ renameCommand, "Rename", true });
        // Delete is listed but disabled for a folder that has items in the tree.
        entries.push_back ({ deleteCommand, "Delete", isPresetFile() || getNumSubItems() == 0 });
    }

    return entries;
}

void PresetManager::FileRepresentingItem::showPopupMenu()
{
    auto* manager = getPresetManager();
    const auto entries = getMenuEntries();
    if (manager == nullptr || entries.empty())
        return;

    // The choice comes a message later; keys typed right after the choice of an entry that
    // opens a name editor wait for it from the moment the menu closes.
    auto keys = std::make_shared<std::shared_ptr<void>>();
    juce::PopupMenu menu;
    for (const auto& entry : entries)
    {
        juce::PopupMenu::Item menuItem (entry.text);
        menuItem.itemID = entry.command;
        menuItem.isEnabled = entry.enabled;
        // Only entries that open a name editor keep keys.
        if (entry.command == renameCommand || entry.command == createFolderCommand)
            menuItem.customCallback = new KeepKeysWhenChosen (*this, keys);
        menu.addItem (std::move (menuItem));
    }

    // The menu does not block: by the time the choice comes, the row may have scrolled
    // away, the browser may be closed and the item deleted.
    auto* row = getItemComponent();
    manager->getWindowActions().showMenu (menu, row,
                                          [item = juce::WeakReference<PresetTreeItemBase> (this),
                                           shownRow = juce::WeakReference<juce::Component> (row),
                                           hadRow = row != nullptr, keys] (int choice)
                                          {
                                              auto* target = dynamic_cast<FileRepresentingItem*> (item.get());
                                              // A row that existed but is gone means the browser
                                              // closed, and the choice is dropped; an item that
                                              // had no row still runs it.
                                              if (target != nullptr && (! hadRow || shownRow != nullptr))
                                                  target->runMenuCommand (choice);
                                              // Reset whatever was chosen, so kept keys never
                                              // outlive the menu.
                                              keys->reset();
                                          });
}

void PresetManager::FileRepresentingItem::runMenuCommand (int command)
{
    // The choice is checked against the entries as they are now, so one that was removed or
    // disabled while the menu was open does nothing; a dismissed menu matches no entry.
    for (const auto& entry : getMenuEntries())
    {
        if (entry.command != command || ! entry.enabled)
            continue;

        // Asked only for a valid choice, so a dismissed menu reports nothing.
        if (refusesUnreadablePath())
            return;

        if (command == renameCommand)
            startRenaming();
        else if (command == deleteCommand && ! deleteItem())
            reportWriteError();
        else if (auto* folder = dynamic_cast<DirectoryItem*> (this); folder != nullptr && command == createFolderCommand)
            folder->createNewFolder(); // says itself why it failed
        return;
    }
}

} // namespace Quellmark::Misc
