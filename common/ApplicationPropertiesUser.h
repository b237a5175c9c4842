#pragma once

// The per-user settings file: a juce::PropertiesFile with the maker's options (XML,
// saved saveDelayMs after the last change and when the object is destroyed, keys compared
// with case). Every user opens its own instance for as long as it needs one.
//
// The folder is a parameter so that tests and tools never touch the real home; the
// product passes getUserSettingsFolder(). A file that exists but cannot be read, that is
// larger than any settings file of ours (maxXmlTextBytes), or that JUCE's parser cannot be
// trusted with (in itself or in one of its values) is moved aside (to a sibling
// "<name>.prop.unreadable", numbered if taken) before anything could overwrite it, and the
// settings start from their defaults. Something that is not a file, such as a folder of
// that name, is left alone: the settings start from their defaults and are not saved.
//
// Saving goes through replaceFileSafely: a save that fails (a full disk, a read-only
// folder) leaves the old file as it was and returns false. juce::PropertiesFile's own save
// is hidden, so call save() and saveIfNeeded() on this class, not through the base.
//
// Reading works on any thread; change values on the message thread, since a change
// starts the juce::Timer of the delayed save.

#include <juce_data_structures/juce_data_structures.h>

namespace Quellmark::Misc
{

class ApplicationPropertiesUser : public juce::PropertiesFile
{
public:
    // Opens <folder>/<applicationName>.prop; the folder is created when first saved.
    ApplicationPropertiesUser (const juce::String& applicationName, const juce::File& folder);

    // Writes pending changes.
    ~ApplicationPropertiesUser() override;

    // True when the file now holds every value; false (the old file untouched) otherwise.
    bool save();
    bool saveIfNeeded();

    static juce::PropertiesFile::Options makeOptions (const juce::String& applicationName);
    static constexpr int saveDelayMs = 10000;

    // $XDG_CONFIG_HOME/Quellmark, or ~/.config/Quellmark when the variable is unset or
    // not an absolute path.
    static juce::File getUserSettingsFolder();

    // Where the unreadable file was moved, or an empty File when nothing was moved.
    const juce::File& getSetAsideFile() const noexcept { return setAsideFile; }

private:
    ApplicationPropertiesUser (const juce::File& settingsFile, const juce::String& applicationName, juce::File movedBeforeReading);

    // The delayed save, ours: the base's would write without replaceFileSafely.
    struct DelayedSave final : juce::Timer
    {
        explicit DelayedSave (ApplicationPropertiesUser& settingsToSave) : settings (settingsToSave) {}
        void timerCallback() override;
        ApplicationPropertiesUser& settings;
    };

    bool valuesAreSafeToParse();
    void propertyChanged() override;

    DelayedSave delayedSave { *this };

    juce::File setAsideFile;

    JUCE_DECLARE_NON_COPYABLE (ApplicationPropertiesUser)
};

} // namespace Quellmark::Misc
