#pragma once

// The preset manager: the model behind the preset browser.
//
// Two trees of juce::TreeViewItems: the preset tree ("/PresetFiles", with "Factory
// Presets" when that folder exists and "User Presets") mirrors the preset folders, scanned
// once at construction; the favourites tree ("/Favorites") holds one entry per starred
// preset. Every change on disk is mirrored in the tree at once, there is no rescan. A
// ".prs" file holds exactly the bytes of the client's getPresetData.
//
// The manager knows the current preset (the item loaded last), the folder Save writes to,
// and the changed mark; it drives the reload, previous, next and save buttons and the name
// label that the editor hands over through a ControlButtonSet.
//
// Threads: construction (the folder scan) and the reading of the favourites run on the
// thread that builds the engine, before anything else can see the manager; from then on the
// trees, the current item and the controls change only on the message thread. A manager
// built on another thread (a host's: JUCE's plug-in wrappers on Linux run a message thread
// of their own meanwhile) posts nothing to the message thread until its builder hands it
// over (handOverToMessageThread), so no callback there can meet a half-built tree. The one exception is the changed mark:
// PresetClient::setPresetSaved is a single atomic store, safe on the audio thread, and a
// poll on the message thread (on the label's display refresh, see DisplayRefreshPoll)
// brings the label's "*" up to date within 100 ms.

#include "common/DisplayRefreshPoll.h"
#include "presets/files/FavoritesFile.h"
#include "presets/files/PresetLocations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <set>

namespace Quellmark::Misc
{

class PresetManager : public juce::Button::Listener,
                      private juce::AsyncUpdater
{
public:
    class PresetTreeRootItem;
    class PresetTreeItemBase;
    class FileRepresentingItem;
    class FileItem;
    class DirectoryItem;
    class FavoriteItem;
    class FavoriteList;
    class PresetTreeComponent;

    //==============================================================================
    // What the manager reads preset data from and writes it to: the engine.
    class PresetClient
    {
    public:
        // One pending question whether a rename may replace another preset. The answerer
        // calls reply once; a later reply, or one that arrives after the item is gone,
        // does nothing.
        class PresetOverwriteRequest
        {
        public:
            virtual ~PresetOverwriteRequest() = default;
            virtual juce::String getPresetName() const = 0;
            virtual void reply (bool overwrite) = 0;
        };

        virtual ~PresetClient() = default;

        // Fills the block with the current preset data (a ".prs" file's content).
        virtual void getPresetData (juce::MemoryBlock& destination) = 0;
        // Applies preset data; false when the data is no preset (then nothing changed).
        virtual bool setPresetData (const juce::MemoryBlock& data) = 0;
        // The name of a newly saved preset.
        virtual juce::String getDefaultPresetName() const = 0;
        // Until there is an editor to ask, keep both: the rename takes a numbered name.
        virtual void confirmPresetOverwrite (std::unique_ptr<PresetOverwriteRequest> request) { request->reply (false); }
        // Message thread, soon after the current preset, its path, the save target or the
        // open folders changed.
        virtual void presetTreeChanged() {}
        // A file the user must hear of (the favourites file was unreadable and moved aside,
        // or is a folder), in one sentence. Any thread but the audio thread; the default
        // prints it on stderr.
        virtual void reportFileNotice (const juce::String& text);

        // Any thread, the audio thread included: one atomic store. saved = false marks the
        // current preset as changed.
        void setPresetSaved (bool saved) noexcept
        {
            if (auto* manager = presetManager.load (std::memory_order_acquire))
                manager->changed.store (! saved, std::memory_order_relaxed);
        }

    private:
        friend class PresetManager;
        std::atomic<PresetManager*> presetManager { nullptr };
    };

    //==============================================================================
    // The editor's preset controls: buttons 0 reload, 1 previous, 2 next, 3 save (each a
    // juce::Button) and the name label (a juce::Label).
    class ControlButtonSet
    {
    public:
        enum ButtonIndex
        {
            reloadButton,
            previousButton,
            nextButton,
            saveButton,
            numButtons
        };

        virtual ~ControlButtonSet() = default;
        virtual juce::Component* getControlButton (int index) = 0;
        virtual juce::Component* getPresetNameLabel() = 0;
    };

    //==============================================================================
    // What needs a window: the in-place name editor, the item menu and message boxes.
    // Message thread.
    class WindowActions
    {
    public:
        virtual ~WindowActions() = default;
        // Opens the name editor over the item (its row, or the name label).
        virtual void startRenaming (FileRepresentingItem& item) = 0;
        // A box with a warning icon that does not block.
        virtual void showError (const juce::String& title, const juce::String& message) = 0;
        // Shows the menu at the mouse without blocking; the chosen id, or 0 when it was
        // dismissed, arrives later.
        virtual void showMenu (juce::PopupMenu menu, juce::Component* row, std::function<void (int)> onChosen);
    };

    //==============================================================================
    // Scans the factory folder (when it exists) and the user folder (created when missing)
    // for the sub-folder name ("Zarn"), and becomes the client's manager.
    PresetManager (PresetClient& client, const juce::String& subFolderName, const PresetLocations& locations);
    ~PresetManager() override;

    // The building thread is done with the trees: the message thread owns them from now on,
    // and what the building asked of it (refreshing the controls, telling the client) is
    // posted now. Nothing to do for a manager built on the message thread.
    void handOverToMessageThread();

    // Takes the editor's buttons and label (a null set is ignored).
    void setControlButtonSet (ControlButtonSet* set);
    // Null goes back to the built-in one: the in-place name editor, menus and message boxes.
    void setWindowActions (WindowActions* actions) noexcept;
    WindowActions& getWindowActions() const noexcept { return *windowActions; }
    // The name label of the control set, while it lives (the name editor's place when the
    // item's row is not showing).
    juce::Component* getPresetNameLabel() const noexcept { return nameLabel.get(); }

    // The browser of these trees: the living one, or a new one when none lives. The caller
    // owns it; the manager only watches it, and takes its trees back from it when the manager
    // goes first. It reveals the current preset when it is made and whenever that changes.
    PresetTreeComponent* getPresetTreeComponent();
    // Keeps the keys typed into the browser's window (or the name label's) for a name editor
    // that is on its way, until the last copy of the handle goes (see gui/widgets/KeyHold.h).
    // Null when neither shows.
    std::shared_ptr<void> keepKeysForNameEditor();

    //==============================================================================
    // "*": the first preset of the first top-level folder (nothing when that folder is
    // empty). A path of a preset: it is loaded and becomes current. Anything else, or a
    // preset that does not load: no current preset, and the path's last component is kept
    // as the name for Save.
    void selectPresetByPath (const juce::String& path);
    // For a restored engine state, which brings its own values: the preset of the path
    // becomes current as it stands, neither loaded nor with its changed mark touched; any
    // other path leaves no current preset and keeps its last component as the name for Save.
    void restoreCurrentPreset (const juce::String& path);
    // Makes the deepest folder along the path (whole components) the save target.
    void setActiveUserFolder (const juce::String& path);

    // The first item of the identifier path ("/PresetFiles/User Presets/Bass/Deep",
    // "/Favorites/Deep"), trying every sibling of each wanted name; null when none.
    PresetTreeItemBase* findItemByPath (const juce::String& path) const;
    // The same, but only a preset (a file or a favourite entry) counts.
    PresetTreeItemBase* findPresetByPath (const juce::String& path) const;

    // Saves the current values as a new preset in the save target: "New Preset" (numbered
    // when taken) when a preset is current, else the remembered name. It becomes current
    // and its name editor opens; a failed write says so in a "Write Error" box. A remembered
    // name the folder cannot take is reported ("Name Error"), and "New Preset" is used.
    void saveCurrentPreset();

    // The item loaded last becomes current and the changed mark is cleared.
    void setCurrentItem (PresetTreeItemBase& item);

    //==============================================================================
    // What the engine's state keeps.
    PresetTreeRootItem& getRootItem() const noexcept { return *root; }
    FavoriteList& getFavoriteList() const noexcept { return *favorites; }
    PresetTreeItemBase* getCurrentItem() const noexcept;
    // Never null: the "User Presets" folder when nothing else was chosen.
    DirectoryItem* getActiveUserFolder() const noexcept;
    const juce::String& getStoredName() const noexcept { return storedName; }
    // The current preset's identifier path, or the remembered name without one; either
    // goes back through selectPresetByPath.
    juce::String getCurrentPresetPath() const;
    bool isPresetChanged() const noexcept { return changed.load (std::memory_order_relaxed); }

    // Which folders are open. The hidden root stays open whatever the state says, so a
    // state saved before any browser existed cannot hide the whole tree.
    std::unique_ptr<juce::XmlElement> getOpennessState() const;
    void restoreOpennessState (const juce::XmlElement& state);

    // The favourites file: read it once after construction; write it before destruction.
    // A file that cannot be read is moved aside, and the client is told (reportFileNotice);
    // reading first removes what an interrupted write left (see removeLeftOverTemporariesOf).
    // Reading never asks for a write. A write happens only when the favourites differ from
    // what was read or last written, and then carries only that difference, star by star,
    // into the file read again under the folder lock: the stars other instances added or
    // removed meanwhile stay as they are, and so do those of presets not there now. A star
    // switched on the message thread, or a starred preset deleted, is written soon after; a
    // rename or move at once (its old id goes, its new one comes; see
    // FileRepresentingItem). A failed write (the old file stays) is shown as "Write Error"
    // naming the file, and the stars go back to what it holds. False when a needed write
    // failed.
    void readFavorites();
    bool writeFavoritesIfChanged();
    const juce::File& getFavoritesFile() const noexcept { return favoritesFile; }

    // The poll that brings the name label's "*" up to date; null before the first button set.
    const Quellmark::Misc::DisplayRefreshPoll* getMarkPoll() const noexcept { return markPoll.get(); }

    int getItemHeight() const noexcept { return itemHeight; }
    void setItemHeight (int height) noexcept { itemHeight = height; }

    void buttonClicked (juce::Button* button) override;

    // Presets larger than this are no presets of ours and are not read.
    static constexpr juce::int64 maxPresetFileSize = 1 << 20;
    // The label follows a mark set on another thread after at most two periods.
    static constexpr int markPollIntervalMs = 40;

private:
    bool loadPresetFile (FileItem& item, bool reportFailure);
    void reportWriteError();
    // Why a name cannot be used, in a "Name Error" box.
    void reportNameProblem (const juce::String& reason);
    void favoritesChanged();
    // Instead of triggerAsyncUpdate: held back until the hand-over.
    void updateSoon();
    FavoritesFile::Contents readFavoritesFile();
    // Every star as the favourites file holds it (as read or last written); no write follows.
    void showStoredFavorites();
    // "Write Error": the favourites file could not be written, and what that meant.
    void reportFavoritesWriteError (const juce::String& consequence);
    void releaseReferencesTo (PresetTreeItemBase& leavingItem);
    void forgetCurrentItem();
    void currentItemChanged();
    void discardItem (FileRepresentingItem& item);
    void removeFavoritesBelow (juce::TreeViewItem& item);
    void makeActiveUserFolder (DirectoryItem& folder);
    void refreshControlsSoon();
    void refreshControls();
    juce::String getPresetNameText (bool isChanged) const;
    void stopListeningToButtons();
    juce::Button* getButton (int index) const;

    void handleAsyncUpdate() override;
    void pollChangedMark();

    PresetClient& client;
    const juce::File factoryFolder, userFolder, favoritesFile;
    std::unique_ptr<PresetTreeRootItem> root;
    std::unique_ptr<FavoriteList> favorites;
    DirectoryItem* userItem = nullptr;

    // Weak: an item that leaves the tree can never leave these dangling.
    juce::WeakReference<PresetTreeItemBase> activeUserFolder, currentItem;
    std::atomic<bool> changed { false };
    bool shownChanged = false; // what the controls show; message thread
    juce::String storedName;

    std::array<juce::WeakReference<juce::Component>, ControlButtonSet::numButtons> buttons;
    juce::WeakReference<juce::Component> nameLabel;
    // From the first button set on.
    std::unique_ptr<Quellmark::Misc::DisplayRefreshPoll> markPoll;
    juce::Component::SafePointer<PresetTreeComponent> treeComponent;

    std::unique_ptr<WindowActions> defaultWindowActions;
    WindowActions* windowActions;
    // The ids this instance read or last wrote: what its changes are told from.
    std::set<juce::String> favoritesAsStored;
    bool favoritesToWrite = false; // message thread
    bool loadingFavorites = false;
    // False while another thread than the message thread builds the trees; an update asked
    // for meanwhile waits.
    std::atomic<bool> handedOver { true };
    bool updateWaits = false;
    int itemHeight = 20;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace Quellmark::Misc
