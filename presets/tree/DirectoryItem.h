#pragma once

// A folder: scans itself (and so the whole tree below) at construction, is the save
// target when it is writable and opened, takes new presets and folders, and accepts
// dropped items.

#include "presets/tree/FileRepresentingItem.h"

#include <filesystem>

namespace Quellmark::Misc
{

class PresetManager::DirectoryItem : public FileRepresentingItem
{
public:
    // Lists the sub-folders (hidden ones too) and the ".prs" files in any letter case, in
    // tree order, down to maxFolderDepth levels. A symbolically linked folder is followed
    // only when it resolves inside this folder, after every real folder was scanned, and
    // each real folder is shown once: link loops, and links to "/" or a home folder, end.
    // A writable folder's scan removes what interrupted saves of its presets left behind
    // (see removeLeftOverTemporariesOf), beside the targets of linked presets too.
    // Names that are not valid UTF-8 are listed too, readably, as unreadable items (see
    // hasUnreadablePath), and so is what such a folder holds.
    DirectoryItem (const juce::File& folder, bool readOnly, const juce::String& displayName);

    static constexpr int maxFolderDepth = 32;

    // The display name, or the folder name without what follows its last ".".
    juce::String getUniqueName() const override;
    bool isPresetFile() const override { return false; }
    // A writable folder becomes the save target; one with an unreadable path says why not.
    void open() override;

    // Writable, and the item is movable, not here already and not this folder or above it.
    bool canAcceptItem (const PresetTreeItemBase& item) const override;
    void acceptItem (PresetTreeItemBase& item) override;

    // A new preset item under the first free name (numbered in brackets), in its sorted
    // place; nothing is written yet. Null for a read-only folder or one with an unreadable
    // path.
    FileItem* addNewPresetFile (const juce::String& fileName);
    // Creates "New Folder" (numbered when taken) on disk and in the tree, opens its name
    // editor and makes it the save target. Null when that fails, and the player is told why:
    // the folder lies too deep for another or has an unreadable path ("Name Error"), or the
    // disk refused ("Write Error").
    DirectoryItem* createNewFolder();

private:
    struct Scan;

    // A folder entry as the disk names it and as it is shown.
    struct Entry
    {
        std::filesystem::path onDisk;
        juce::File shown;
        bool nameUnreadable;
    };

    DirectoryItem (const Entry& entry, bool readOnly, Scan& scan, int depth);
    void scanFolder (const std::filesystem::path& onDisk, Scan& scan, int depth);
    void followLinks (Scan& scan);

    const juce::String displayName;

    JUCE_DECLARE_NON_COPYABLE (DirectoryItem)
};

} // namespace Quellmark::Misc
