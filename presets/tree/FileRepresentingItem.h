#pragma once

// A row bound to a file or folder on disk: the user's file operations (rename, delete,
// move by drag and drop, the item menu). Each one changes the disk first and mirrors the
// result in the tree; when the disk refuses, the tree stays as it was. Read-only (factory)
// items refuse them all.

#include "presets/files/ItemNames.h"
#include "presets/tree/PresetTreeItemBase.h"

#include <functional>
#include <vector>

namespace Quellmark::Misc
{

class PresetManager::FileRepresentingItem : public PresetTreeItemBase
{
public:
    enum class RenameMode
    {
        ask,      // the client decides when another preset has the name
        overwrite,
        keepBoth  // the renamed item takes the next numbered name
    };

    enum MenuCommand
    {
        renameCommand = 1,
        deleteCommand = 2,
        createFolderCommand = 3
    };

    struct MenuEntry
    {
        int command;
        juce::String text;
        bool enabled;
    };

    // nameUnreadable: the name on disk is not valid UTF-8, and the file shows it readably
    // (see getReadableName); then nothing is done to the item or to what it holds.
    FileRepresentingItem (const juce::File& file, bool readOnly, bool nameUnreadable = false);
    // An open name editor closes first, so it never enters a name for an item that is gone.
    ~FileRepresentingItem() override;

    const juce::File& getFile() const noexcept { return file; }
    bool isReadOnly() const noexcept { return readOnly; }
    // A top-level folder ("Factory Presets", "User Presets") sits directly in the root.
    bool isTopLevel() const noexcept;

    juce::String getUniqueName() const override;
    bool isMovable() const override;

    // The item's own name, or a folder's above it, is not valid UTF-8: the file does not name
    // the entry on disk. Opening it, renaming, moving or deleting it, starring it, saving into
    // it or dropping onto it is refused with a "Name Error" box that says so.
    bool hasUnreadablePath() const noexcept;

    // Opens every folder above the item, shows it and opens the name editor on it (through
    // the manager's window actions).
    void startRenaming();
    // The name editor itself: over the row's name when the row is showing, else over the
    // whole name label; nothing without either, or for a read-only item. Return renames
    // (asking before another preset is replaced), Escape or a loss of focus cancel.
    void openNameEditor();
    bool isNameEditorOpen() const noexcept;
    // What the name editor lets through; the rest cannot be typed.
    static constexpr const char* nameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890 _().";
    // Renames on disk, keeping the old extension after the new name. An empty name or the
    // present one changes nothing; a name that findItemNameProblem refuses changes nothing
    // and is reported with the reason ("Name Error"). A folder of that name is never
    // replaced: the item takes a numbered name. Another preset of that name: the mode
    // decides. Overwriting a preset that is a symbolic link (to another file) keeps the link:
    // this preset's bytes replace the file at its end, then this file is removed. A refusal
    // of the disk is reported.
    void renameTo (const juce::String& newName, RenameMode mode);
    // Deletes the file (a folder only when it is empty on disk), then the item. When the
    // item is the current preset, the next preset is opened first. False when the disk
    // refused; then nothing changed.
    bool deleteItem();
    // Moves the file or folder into the folder (a numbered name when the name is taken); a
    // name that does not fit there, or a refusal of the disk, is reported. A relative link
    // still leads to its file from there (see moveKeepingLinks); one that leads into no
    // folder there is stays and says so ("Move Error"). False when it stayed where it was.
    //
    // A rename or move stores the stars of the presets it moved under their new paths at
    // once. When the favourites file cannot be written, it is undone, so that the stored
    // stars still name the files ("Write Error" says so); when even that fails, the item
    // stays moved and the message says which stars are lost.
    bool moveInto (DirectoryItem& folder);
    // After the folder above moved: the item's file is the same name in the new folder.
    void relocate (const juce::File& newParentFolder);

    // What the item's name must fit when the item is in the folder (see findItemNameProblem).
    ItemNamePlace getNamePlace (const juce::File& folder) const;
    // Bytes of the longest path inside a folder after its own name: each preset with its
    // temporary name, each folder with room for presets saved in it. 0 for a preset.
    size_t getLongestPathInside() const;

    // The item menu as data: "Create new Folder" (folders), "Rename" and "Delete" (items
    // below the top level; "Delete" only for presets and folders without sub-items). No
    // entries for read-only items.
    std::vector<MenuEntry> getMenuEntries();
    void runMenuCommand (int command);
    // Shows the entries through the manager's window actions. A choice that arrives after
    // the item or its row was deleted does nothing.
    void showPopupMenu() override;

protected:
    // Tells the player that the disk refused a change ("Write Error").
    void reportWriteError();
    // True when the name fits the place; otherwise tells the player why ("Name Error").
    bool acceptsName (const juce::String& name, const ItemNamePlace& place);
    // True, after telling the player why ("Name Error"), when the item has an unreadable path.
    bool refusesUnreadablePath();

    juce::File file;
    const bool readOnly;
    const bool nameUnreadable;

private:
    class PresetOverwriteRequest;
    class RenameEditorTarget;

    void dismissNameEditor();

    bool removeSiblingPreset (juce::File& target);
    FileItem* findSiblingShowing (const juce::File& target) const;
    bool leadsElsewhere (const juce::File& target) const;
    void overwriteThroughLink (juce::File link);
    // Takes the item out of the tree (and deletes it) after its file went.
    void leaveTree();
    void moveTo (const juce::File& target);
    bool moveOnDisk (const juce::File& target, juce::TreeViewItem& newParent);
    // Shows the item at the target after it moved on disk, and stores the stars at once; when
    // they cannot be, undoOnDisk (given the former file) puts it back and the tree follows.
    bool placeKeepingStars (const juce::File& target, juce::TreeViewItem& newParent,
                            const std::function<bool (const juce::File&)>& undoOnDisk);
    void reportLinkWouldBreak();
    void placeAt (const juce::File& newFile, juce::TreeViewItem& parent);
    juce::String describeStarsAfterUndo (bool undone, bool wasRename) const;
    juce::String describeUnreadablePath() const;
    void setFile (const juce::File& newFile);
    void afterMove();

    juce::WeakReference<RenameEditorTarget> nameEditor;

    JUCE_DECLARE_NON_COPYABLE (FileRepresentingItem)
};

} // namespace Quellmark::Misc
