/*
 * Implements the preset manager: it builds the preset tree and the favourites list, finds items by
 * identifier path, answers the control buttons, saves and loads ".prs" files and keeps the
 * favourites file in step with the stars. Button clicks go to the current item (reload, previous,
 * next) or to saveCurrentPreset. Every later change goes through updateSoon to handleAsyncUpdate,
 * which writes changed favourites, refreshes the controls and tells the client. The current item
 * and the save target are weak references that releaseReferencesTo clears before an item leaves
 * the tree. Before handOverToMessageThread, a manager built off the message thread only flags
 * updates (updateWaits) instead of posting them.
 */
#include "presets/PresetManager.h"

#include "presets/files/DesktopWindowActions.h"
#include "presets/tree/DirectoryItem.h"
#include "presets/tree/FavoriteItem.h"
#include "presets/files/FavoriteList.h"
#include "presets/files/FavoritesFile.h"
#include "presets/files/ItemNames.h"
#include "presets/tree/FileItem.h"
#include "presets/files/PresetFileOperations.h"

#include "common/files/FolderLock.h"
#include "common/files/RegularFileReader.h"
#include "common/files/SafeFileWriter.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <iostream>
#include <set>
#include <utility>

namespace Quellmark::Misc
{
namespace
{
using Item = PresetManager::PresetTreeItemBase;
using Accepts = std::function<bool (const Item&)>;

// A '/' inside a name becomes '\', so it can never match a whole component of a path split on '/'.
juce::String identifierName (const juce::TreeViewItem& item)
{
    return item.getUniqueName().replaceCharacter ('/', '\\');
}

// The first item along the names from index on that the test accepts, trying every
// sub-item of each wanted name (a folder "Deep" does not hide the preset Deep beside it).
Item* findBelow (const juce::TreeViewItem& parent, const juce::StringArray& names, int index, const Accepts& accepts)
{
    // Depth-first, and it keeps looking: when the first sibling with the wanted name yields
    // nothing, later siblings with the same name are still tried.
    for (int i = 0; i < parent.getNumSubItems(); ++i)
    {
        auto* item = dynamic_cast<Item*> (parent.getSubItem (i));
        // index stays below names.size(): recursion stops at the last name.
        if (item == nullptr || identifierName (*item) != names[index])
            continue;

        // At the last name only the test decides, so a rejected folder "Deep" lets the loop go on
        // to the preset "Deep" beside it.
        if (index == names.size() - 1)
        {
            if (accepts (*item))
                return item;
        }
        else if (auto* found = findBelow (*item, names, index + 1, accepts))
        {
            return found;
        }
    }
    return nullptr;
}

// The deepest folder whose identifier path is the path or a whole-component prefix of it.
std::pair<PresetManager::DirectoryItem*, int> deepestFolderBelow (const juce::TreeViewItem& parent, const juce::StringArray& names, int index)
{
    // {nullptr, 0} means no folder at this level matched; second is the index of the deepest
    // matched component.
    std::pair<PresetManager::DirectoryItem*, int> deepest { nullptr, 0 };

    // Stops once every component is used: there is nothing deeper to match.
    for (int i = 0; i < parent.getNumSubItems() && index < names.size(); ++i)
    {
        auto* folder = dynamic_cast<PresetManager::DirectoryItem*> (parent.getSubItem (i));
        if (folder == nullptr || identifierName (*folder) != names[index])
            continue;

        auto below = deepestFolderBelow (*folder, names, index + 1);
        // No deeper match, so this folder is the deepest. Example: PresetFiles, User Presets,
        // Bass, Gone gives no "Gone" under Bass, so Bass at index 2 wins over User Presets at 1.
        if (below.first == nullptr)
            below = { folder, index };
        if (below.second > deepest.second || deepest.first == nullptr)
            deepest = below;
    }
    return deepest;
}

// "/PresetFiles/User Presets/Deep" -> PresetFiles, User Presets, Deep; none without the "/".
juce::StringArray splitIdentifierPath (const juce::String& path)
{
    // A bare name such as a remembered "Deep" gives no components, so no lookup finds anything for
    // it.
    if (! path.startsWithChar ('/'))
        return {};

    juce::StringArray names;
    names.addTokens (path.substring (1), "/", {});
    return names;
}

// The path starts at the preset root or at the favourites list.
Item* findInTrees (const juce::TreeViewItem& presets, const juce::TreeViewItem& favorites, const juce::String& path, const Accepts& accepts)
{
    const auto names = splitIdentifierPath (path);
    // At least a top name and one item: "/PresetFiles" alone names no item.
    if (names.size() < 2)
        return nullptr;

    // Only the tree whose top name matches is searched; the other is never tried.
    for (const auto* top : { &presets, &favorites })
        if (names[0] == identifierName (*top))
            return findBelow (*top, names, 1, accepts);

    return nullptr;
}

// "/Favorites/Deep" gives "Deep"; text without a '/' is kept whole.
juce::String textAfterLastSlash (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

// Visits every level, including the sub-items of file items.
template <typename Function>
void forEachFileItem (juce::TreeViewItem& parent, Function&& function)
{
    for (int i = 0; i < parent.getNumSubItems(); ++i)
    {
        auto* item = parent.getSubItem (i);
        if (auto* file = dynamic_cast<PresetManager::FileItem*> (item))
            function (*file);
        forEachFileItem (*item, function);
    }
}
} // namespace

//==============================================================================
void PresetManager::PresetClient::reportFileNotice (const juce::String& text)
{
    // Default notice: one line on stderr.
    std::cerr << text << std::endl;
}

//==============================================================================
PresetManager::PresetManager (PresetClient& clientToUse, const juce::String& subFolderName, const PresetLocations& locations)
    : client (clientToUse),
      factoryFolder (locations.getFactoryFolder (subFolderName)),
      userFolder (locations.getUserFolder (subFolderName)),
      favoritesFile (locations.getFavoritesFile (subFolderName)),
      root (std::make_unique<PresetTreeRootItem> (*this, "PresetFiles")),
      favorites (std::make_unique<FavoriteList> (*this, "Favorites")),
      defaultWindowActions (std::make_unique<DesktopWindowActions>()),
      windowActions (defaultWindowActions.get())
{
    // The factory folder is shown only when it exists at construction; there is no later rescan.
    if (factoryFolder.isDirectory())
        root->addSubItem (new DirectoryItem (factoryFolder, true, "Factory Presets"));

    // A folder that cannot be made still gets its (empty) item; saving then reports.
    userFolder.createDirectory();
    // Owned by the root item; userItem is only the fallback save target.
    userItem = new DirectoryItem (userFolder, false, "User Presets");
    root->addSubItem (userItem);
    activeUserFolder = userItem;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    // True when there is no message manager or this is the message thread; otherwise updates wait
    // for handOverToMessageThread.
    handedOver = messageManager == nullptr || messageManager->isThisTheMessageThread();

    // Last step, with release order, so setPresetSaved's acquire load on another thread only ever
    // reaches a fully built manager.
    client.presetManager.store (this, std::memory_order_release);
}

void PresetManager::handOverToMessageThread()
{
    // A second hand-over does nothing.
    if (handedOver.exchange (true))
        return;

    // An update asked for while building is posted once, now.
    if (std::exchange (updateWaits, false))
        triggerAsyncUpdate();
}

//==============================================================================
void PresetManager::setControlButtonSet (ControlButtonSet* set)
{
    // A null set keeps the current controls.
    if (set == nullptr)
        return;

    // Detach from the old buttons before their references are replaced, or they would keep calling
    // buttonClicked.
    stopListeningToButtons();

    for (int index = 0; index < ControlButtonSet::numButtons; ++index)
        buttons[(size_t) index] = set->getControlButton (index);
    nameLabel = set->getPresetNameLabel();

    for (int index = 0; index < ControlButtonSet::numButtons; ++index)
        if (auto* button = getButton (index))
            button->addListener (this);

    refreshControls();
    // Made once; each later label is attached to the same poll.
    if (markPoll == nullptr)
        markPoll = std::make_unique<Quellmark::Misc::DisplayRefreshPoll> (markPollIntervalMs, [this] { pollChangedMark(); });
    markPoll->attachTo (nameLabel.get());
}

void PresetManager::setWindowActions (WindowActions* actions) noexcept
{
    // Null restores the built-in actions.
    windowActions = actions != nullptr ? actions : defaultWindowActions.get();
}

void PresetManager::WindowActions::showMenu (juce::PopupMenu menu, juce::Component* row, std::function<void (int)> onChosen)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (row).withMousePosition(), std::move (onChosen));
}

void PresetManager::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    // Save works without a current preset; reload, previous and next need one.
    auto* current = getCurrentItem();

    if (button == getButton (ControlButtonSet::saveButton))
        saveCurrentPreset();
    else if (current == nullptr)
        return;
    else if (button == getButton (ControlButtonSet::reloadButton))
        current->open();
    else if (button == getButton (ControlButtonSet::previousButton))
        current->openAdjacentPreset (true);
    else if (button == getButton (ControlButtonSet::nextButton))
        current->openAdjacentPreset (false);
}

// Null when the component is gone or is no juce::Button.
juce::Button* PresetManager::getButton (int index) const
{
    return dynamic_cast<juce::Button*> (buttons[(size_t) index].get());
}

void PresetManager::stopListeningToButtons()
{
    for (int index = 0; index < ControlButtonSet::numButtons; ++index)
        if (auto* button = getButton (index))
            button->removeListener (this);
}

//==============================================================================
void PresetManager::selectPresetByPath (const juce::String& path)
{
    if (path == "*")
    {
        // Only when the first top-level folder has sub-items; otherwise nothing is opened.
        if (root->getNumSubItems() > 0 && root->getSubItem (0)->getNumSubItems() > 0)
            static_cast<PresetTreeItemBase*> (root->getSubItem (0))->openFirstPresetInside();
        return;
    }

    // A preset that exists but does not load is treated like an unknown path.
    if (auto* preset = findPresetByPath (path); preset != nullptr && preset->openPreset (false))
        return;

    // "/PresetFiles/User Presets/Gone" leaves no current preset and "Gone" as the name for Save,
    // shown as "*Gone".
    currentItem = nullptr;
    storedName = textAfterLastSlash (path);
    currentItemChanged();
}

void PresetManager::restoreCurrentPreset (const juce::String& path)
{
    if (auto* preset = findPresetByPath (path))
    {
        // Not opened: the restored state brings its own values, and the changed mark is untouched.
        currentItem = preset;
    }
    else
    {
        currentItem = nullptr;
        storedName = textAfterLastSlash (path);
    }
    currentItemChanged();
}

void PresetManager::setActiveUserFolder (const juce::String& path)
{
    const auto names = splitIdentifierPath (path);
    // Only paths under the preset root; a favourites path names no folder.
    if (names.isEmpty() || names[0] != identifierName (*root))
        return;

    // "/PresetFiles/Nope" matches no folder, so nothing changes.
    if (auto* folder = deepestFolderBelow (*root, names, 1).first)
        folder->open();
}

PresetManager::PresetTreeItemBase* PresetManager::findItemByPath (const juce::String& path) const
{
    return findInTrees (*root, *favorites, path, [] (const PresetTreeItemBase&) { return true; });
}

PresetManager::PresetTreeItemBase* PresetManager::findPresetByPath (const juce::String& path) const
{
    return findInTrees (*root, *favorites, path, [] (const PresetTreeItemBase& item) { return item.isPresetFile(); });
}

//==============================================================================
void PresetManager::saveCurrentPreset()
{
    // Never null: getActiveUserFolder falls back to User Presets.
    auto* folder = getActiveUserFolder();
    const ItemNamePlace place { folder->getFile(), ".prs", false, 0 };
    // With a current preset the default name; otherwise the remembered one, e.g. "Gone" after a
    // failed select.
    auto name = getCurrentItem() != nullptr ? client.getDefaultPresetName() : storedName;

    // A fresh state remembers no name, and a restored one may hold anything.
    if (name.isEmpty())
        name = client.getDefaultPresetName();
    else if (auto problem = findItemNameProblem (name, place); problem.isNotEmpty())
    {
        name = client.getDefaultPresetName();
        reportNameProblem (problem + " The preset is saved as " + name.quoted() + ".");
    }

    // The new row may get a numbered name, so the name check below uses the row's own name.
    auto* item = folder->addNewPresetFile (name + ".prs");

    // Even the default name, numbered, may not fit a folder that lies deep.
    if (auto problem = findItemNameProblem (item != nullptr ? item->getUniqueName() : name, place); problem.isNotEmpty())
    {
        // A row whose name the folder cannot take is removed before the box.
        if (item != nullptr)
            discardItem (*item);
        return reportNameProblem (problem);
    }

    // On success the name editor opens over the new preset and it becomes the opened preset.
    if (item != nullptr && item->savePreset())
    {
        item->startRenaming();
        item->open();
        return;
    }

    // A save whose folder flush failed leaves its file in place: the row stays with it.
    if (item != nullptr && ! item->getFile().existsAsFile())
        discardItem (*item);

    reportWriteError();
}

void PresetManager::reportWriteError()
{
    windowActions->showError ("Write Error", "File could not be written!");
}

void PresetManager::reportNameProblem (const juce::String& reason)
{
    windowActions->showError ("Name Error", reason);
}

void PresetManager::setCurrentItem (PresetTreeItemBase& item)
{
    currentItem = &item;
    // A fresh load clears the "*".
    changed.store (false, std::memory_order_relaxed);
    currentItemChanged();
}

PresetManager::PresetTreeItemBase* PresetManager::getCurrentItem() const noexcept
{
    return currentItem.get();
}

PresetManager::DirectoryItem* PresetManager::getActiveUserFolder() const noexcept
{
    // The weak reference is null once its folder left without a folder above it; User Presets then
    // takes over.
    if (auto* folder = dynamic_cast<DirectoryItem*> (activeUserFolder.get()))
        return folder;
    return userItem;
}

juce::String PresetManager::getCurrentPresetPath() const
{
    auto* current = getCurrentItem();
    // A remembered bare name, which selectPresetByPath keeps as the name for Save.
    return current != nullptr ? current->getItemIdentifierString() : storedName;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetManager::getOpennessState() const
{
    return root->getOpennessState();
}

void PresetManager::restoreOpennessState (const juce::XmlElement& state)
{
    root->restoreOpennessState (state);
    // Forced open whatever the state said, so the tree cannot be hidden.
    root->setOpen (true);
}

//==============================================================================
void PresetManager::readFavorites()
{
    // Leftovers of an interrupted write go before the file is read.
    removeLeftOverTemporariesOf (favoritesFile);
    const auto contents = readFavoritesFile();
    if (contents.document != nullptr)
    {
        // What was read is stored already.
        const juce::ScopedValueSetter<bool> loading (loadingFavorites, true);
        favorites->loadFavorites (*contents.document);
    }

    // The baseline all later changes are measured against.
    favoritesAsStored = favorites->getPresetPathSet();
}

bool PresetManager::writeFavoritesIfChanged()
{
    const auto starred = favorites->getPresetPathSet();
    // Unchanged stars: no lock, no file access.
    if (starred == favoritesAsStored)
        return true;

    // Read again: other instances may have starred or unstarred other presets since, and
    // none writes between this read and this write.
    favoritesFile.getParentDirectory().createDirectory();
    // The lock lasts until return, covering the read and the write.
    const FolderLock otherWritesWait (favoritesFile.getParentDirectory());
    if (! otherWritesWait.isHeld())
        return false;

    auto contents = readFavoritesFile();
    // A file that must not be replaced is left alone; false reports a failed write.
    if (contents.mustNotBeReplaced)
        return false;

    // Without a file (or with one set aside just now) every star of this instance is new.
    const bool fresh = contents.document == nullptr;
    // Without a document, every current star goes in as new.
    auto document = fresh ? std::make_unique<juce::XmlElement> (FavoritesFile::rootTag) : std::move (contents.document);
    std::set<juce::String> added, removed;
    // Example: stored {A, B}, starred {B, C} gives added {C} and removed {A}; only these go to
    // storeChanges, so a D another instance wrote meanwhile is not among them.
    std::set_difference (starred.begin(), starred.end(), favoritesAsStored.begin(), favoritesAsStored.end(),
                         std::inserter (added, added.end()));
    std::set_difference (favoritesAsStored.begin(), favoritesAsStored.end(), starred.begin(), starred.end(),
                         std::inserter (removed, removed.end()));
    FavoriteList::storeChanges (*document, fresh ? starred : added, removed);

    if (! FavoritesFile::write (favoritesFile, *document))
        return false;

    // Only after a successful write; on failure the old baseline stays, and showStoredFavorites
    // returns the stars to it.
    favoritesAsStored = starred;
    return true;
}

FavoritesFile::Contents PresetManager::readFavoritesFile()
{
    auto contents = FavoritesFile::read (favoritesFile);
    // A read problem reaches the user through the client.
    if (contents.notice.isNotEmpty())
        client.reportFileNotice (contents.notice);
    return contents;
}

void PresetManager::favoritesChanged()
{
    // Stars set while loading or restoring match the file already and need no write.
    if (loadingFavorites)
        return;

    // Consumed by the next handleAsyncUpdate.
    favoritesToWrite = true;
    updateSoon();
}

void PresetManager::updateSoon()
{
    // Before the hand-over only flagged; handOverToMessageThread posts it.
    if (handedOver.load())
        triggerAsyncUpdate();
    else
        updateWaits = true;
}

void PresetManager::showStoredFavorites()
{
    {
        // Any favoritesChanged these setFavorite calls cause is ignored, so restoring asks for no
        // write.
        const juce::ScopedValueSetter<bool> loading (loadingFavorites, true);
        const auto& stored = favoritesAsStored;
        forEachFileItem (*root, [&stored] (FileItem& item)
                         {
                             const bool isStored = stored.count (item.getItemIdentifierString()) > 0;
                             // Only items whose star differs are touched.
                             if (item.isFavorite() != isStored)
                                 item.setFavorite (isStored);
                         });
    }

    // What is shown is what is stored: nothing to write, so no second box either.
    favoritesAsStored = favorites->getPresetPathSet();
    favoritesToWrite = false;
}

void PresetManager::reportFavoritesWriteError (const juce::String& consequence)
{
    windowActions->showError ("Write Error", favoritesFile.getFullPathName() + " could not be written! " + consequence);
}

//==============================================================================
bool PresetManager::loadPresetFile (FileItem& item, bool reportFailure)
{
    // Only a regular file, and never more than the bound: a pipe or a device named ".prs" is
    // no preset. A file that went away is not worth a box; a link that leads nowhere is.
    const auto contents = readRegularFile (item.getFile(), (size_t) maxPresetFileSize);
    // A vanished file returns false without a box.
    if (contents.kind == RegularFileContents::Kind::missing)
        return false;

    // An unreadable or empty file, or data the client refuses, counts as a failed load.
    const bool loaded = contents.kind == RegularFileContents::Kind::read && contents.bytes.getSize() > 0
                        && client.setPresetData (contents.bytes);

    if (! loaded)
    {
        if (reportFailure)
            windowActions->showError ("Read Error", "File could not be read!");
        return false;
    }

    // The preset's folder is opened.
    if (auto* folder = dynamic_cast<DirectoryItem*> (item.getParentItem()))
        folder->open();

    return true;
}

void PresetManager::makeActiveUserFolder (DirectoryItem& folder)
{
    activeUserFolder = &folder;
    // Redraws the tree so the new save target shows.
    root->treeHasChanged();
    refreshControlsSoon();
}

// Nothing that leaves the tree stays current or the save target.
void PresetManager::releaseReferencesTo (PresetTreeItemBase& leavingItem)
{
    // contains covers the item and everything below it, so deleting a folder also drops a current
    // preset inside it.
    if (auto* current = getCurrentItem(); current != nullptr && leavingItem.contains (*current))
        forgetCurrentItem();

    if (auto* active = activeUserFolder.get(); active != nullptr && leavingItem.contains (*active))
    {
        auto* parent = leavingItem.getParentItem();
        // Climbs to the nearest folder above the leaving item; if none, getActiveUserFolder falls
        // back to User Presets.
        while (parent != nullptr && dynamic_cast<DirectoryItem*> (parent) == nullptr)
            parent = parent->getParentItem();

        activeUserFolder = dynamic_cast<DirectoryItem*> (parent);
    }
}

void PresetManager::forgetCurrentItem()
{
    // The name is kept for the label ("*Name") and for Save.
    if (auto* current = getCurrentItem())
        storedName = current->getUniqueName();

    currentItem = nullptr;
    currentItemChanged();
}

void PresetManager::discardItem (FileRepresentingItem& item)
{
    // Favourite entries go while their files are still in the tree.
    const auto favoritesBefore = favorites->getNumSubItems();
    // Favourite entries are removed first, while their files are still in the tree; a write is
    // asked for only if entries went.
    removeFavoritesBelow (item);
    if (favorites->getNumSubItems() != favoritesBefore)
        favoritesChanged();
    releaseReferencesTo (item);

    if (auto* parent = item.getParentItem())
        parent->removeSubItem (item.getIndexInParent(), true);

    refreshControlsSoon();
}

void PresetManager::removeFavoritesBelow (juce::TreeViewItem& item)
{
    if (auto* file = dynamic_cast<FileItem*> (&item))
        favorites->removeEntriesFor (*file, false);

    // Every file below a folder loses its favourite entries.
    for (int i = 0; i < item.getNumSubItems(); ++i)
        removeFavoritesBelow (*item.getSubItem (i));
}

//==============================================================================
void PresetManager::refreshControlsSoon()
{
    // Through updateSoon, so it waits for the hand-over.
    updateSoon();
}

void PresetManager::handleAsyncUpdate()
{
    // The flag is cleared before writing; a failed write returns the stars to the file's and
    // reports it.
    if (std::exchange (favoritesToWrite, false) && ! writeFavoritesIfChanged())
    {
        showStoredFavorites();
        reportFavoritesWriteError ("The stars are as they were.");
    }

    refreshControls();
    client.presetTreeChanged();
}

void PresetManager::pollChangedMark()
{
    // Cheap when nothing changed: the controls are refreshed only when the mark differs from what
    // they show.
    if (changed.load (std::memory_order_relaxed) != shownChanged)
        refreshControls();
}

void PresetManager::refreshControls()
{
    shownChanged = changed.load (std::memory_order_relaxed);

    if (auto* label = dynamic_cast<juce::Label*> (nameLabel.get()))
        label->setText (getPresetNameText (shownChanged), juce::dontSendNotification);

    if (auto* reload = getButton (ControlButtonSet::reloadButton))
        reload->setEnabled (shownChanged && getCurrentItem() != nullptr);
}

juce::String PresetManager::getPresetNameText (bool isChanged) const
{
    if (auto* current = getCurrentItem())
        return (isChanged ? "*" : "") + current->getUniqueName();

    // Without a current preset the stored name always carries "*", e.g. "*Gone".
    return "*" + storedName;
}

} // namespace Quellmark::Misc
