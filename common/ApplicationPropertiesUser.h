#pragma once

// The per-user settings file: a juce::PropertiesFile with the maker's options (XML,
// saved saveDelayMs after the last change and when the object is destroyed, keys compared
// with case). Every user opens its own instance for as long as it needs one.
//
// The folder is a parameter so that tests and tools never touch the real home; the
// product passes getUserSettingsFolder(). The file is read here, not by JUCE, and only as
// readRegularFile allows: a regular file (links followed) of at most maxXmlTextBytes. What
// cannot be read (a named pipe, a device, a loop of links, a file too large, text that JUCE's
// parser cannot be trusted with, in itself or in one of its values) is moved aside (to a
// sibling "<name>.prop.unreadable", numbered if taken) before anything could overwrite it,
// and the settings start from their defaults. A folder of that name is left alone: the
// settings start from their defaults and are not saved. Either is told once, through the
// FileNotices given, else on stderr. A link that leads nowhere counts as no file yet.
//
// Several instances share the file (plug-in instances, the standalone program), each with its
// own copy of the values. A save writes only the keys this instance changed since it last
// read or saved (set or removed), over a fresh read of the file, under an inter-process lock
// on the folder (FolderLock), so no instance undoes another's changes; the copy then holds the
// merged values. reload() reads the file again in the same way, this instance's unsaved
// changes winning.
//
// Saving goes through replaceFileSafely: a save that fails (a full disk, a read-only
// folder, a file that would be larger than the read takes) leaves the old file as it was and
// returns false, and is told through the FileNotices as a write failure naming the file: once
// until a save succeeds again, and at the close (saveAtClose, the destructor) as changes lost.
// What an interrupted save left
// (its temporary file, see removeLeftOverTemporariesOf) is removed when the file is opened. juce::PropertiesFile's own save
// and file are hidden (the base is given no file at all, so it can neither read nor write
// one), so call getFile(), save() and saveIfNeeded() on this class, not through the base.
//
// Reading works on any thread; change values on the message thread, since a change
// starts the juce::Timer of the delayed save. Save and reload never on the audio thread: they
// read the file, and a save waits for the lock.

#include "common/files/FileNotices.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace Quellmark::Misc
{

class ApplicationPropertiesUser : public juce::PropertiesFile
{
public:
    // Opens <folder>/<applicationName>.prop; the folder is created when first saved. Notices
    // go to the given ones (which must outlive this object), else to stderr.
    ApplicationPropertiesUser (const juce::String& applicationName, const juce::File& folder, FileNotices* notices = nullptr);

    // Writes pending changes (saveAtClose).
    ~ApplicationPropertiesUser() override;

    const juce::File& getFile() const noexcept { return file; }

    // True when the file now holds this instance's changes; false (the old file untouched)
    // otherwise.
    bool save();
    bool saveIfNeeded();
    // The last save of a program or instance that closes: a failure tells that the changes
    // are lost, and nothing tries to store them again.
    bool saveAtClose();

    // The values of the file as it is now, with this instance's unsaved changes on top (they
    // are still to be saved). False when the file could not be read (it is then set aside,
    // or is a folder): only the unsaved changes are left.
    bool reload();

    static juce::PropertiesFile::Options makeOptions (const juce::String& applicationName);
    static constexpr int saveDelayMs = 10000;

    // $XDG_CONFIG_HOME/Quellmark, or ~/.config/Quellmark when the variable is unset or
    // not an absolute path.
    static juce::File getUserSettingsFolder();

    // Where the unreadable file was moved last, or an empty File when nothing was moved.
    const juce::File& getSetAsideFile() const noexcept { return setAsideFile; }

private:
    // The delayed save, ours: the base's would write without replaceFileSafely.
    struct DelayedSave final : juce::Timer
    {
        explicit DelayedSave (ApplicationPropertiesUser& settingsToSave) : settings (settingsToSave) {}
        void timerCallback() override;
        ApplicationPropertiesUser& settings;
    };

    // The values the file holds now. readable is false when they could not be read (a
    // folder, or a file now set aside); writable is false when nothing may be written there:
    // a folder, or an unreadable file that could not be moved aside.
    struct Reading
    {
        bool readable = true, writable = true;
        juce::StringPairArray values { false };
    };

    bool writeChanges();
    juce::String describeFailedSave (const juce::String& consequence) const;
    Reading readFile (const juce::String& consequenceOfSettingAside);
    Reading setAside (const juce::String& problem, const juce::String& consequence);
    // The values with this instance's changes since the file was last read or written.
    juce::StringPairArray withChangesOn (juce::StringPairArray values);
    void propertyChanged() override;

    const juce::File file;
    const juce::String applicationName;
    std::unique_ptr<FileNotices> ownNotices;
    FileNotices& notices;
    DelayedSave delayedSave { *this };
    juce::File setAsideFile;
    // The values as the file held them when it was last read or written.
    juce::StringPairArray stored { false };
    bool failedSaveTold = false; // since the last save that succeeded

    JUCE_DECLARE_NON_COPYABLE (ApplicationPropertiesUser)
};

} // namespace Quellmark::Misc
