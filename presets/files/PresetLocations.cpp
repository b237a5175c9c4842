/*
 * Resolves where presets live from two stored bases: a settings folder and an ordered list of data
 * folders. fromEnvironment and forSettingsFolder fill the data folders from XDG_DATA_DIRS through
 * parseDataFolders. The getters then only join names onto these bases. Only getFactoryFolder looks
 * at the disk, to pick the first candidate that exists.
 */
#include "presets/files/PresetLocations.h"

#include "common/ApplicationPropertiesUser.h"

namespace Quellmark::Misc
{

PresetLocations::PresetLocations (const juce::File& settingsFolderToUse, const juce::StringArray& dataFoldersToSearch)
    : settingsFolder (settingsFolderToUse),
      dataFolders (dataFoldersToSearch)
{
}

PresetLocations PresetLocations::fromEnvironment()
{
    return forSettingsFolder (ApplicationPropertiesUser::getUserSettingsFolder());
}

PresetLocations PresetLocations::forSettingsFolder (const juce::File& settingsFolderToUse)
{
    return { settingsFolderToUse, parseDataFolders (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {})) };
}

juce::StringArray PresetLocations::parseDataFolders (const juce::String& xdgDataDirs)
{
    // An unset and an empty variable are alike here and give the default pair; a value whose
    // entries are all relative gives an empty list, and getFactoryFolder then finds nothing.
    if (xdgDataDirs.isEmpty())
        return { "/usr/local/share", "/usr/share" };

    juce::StringArray folders;
    for (const auto& entry : juce::StringArray::fromTokens (xdgDataDirs, ":", {}))
        if (entry.startsWithChar ('/')) // juce::File would take "~" as absolute too
            folders.add (entry);
    return folders;
}

juce::File PresetLocations::getUserFolder (const juce::String& subFolderName) const
{
    return settingsFolder.getChildFile ("Presets").getChildFile (subFolderName);
}

juce::File PresetLocations::getFavoritesFile (const juce::String& subFolderName) const
{
    return settingsFolder.getChildFile (subFolderName + ".Favorites.xml");
}

juce::File PresetLocations::getFactoryFolder (const juce::String& subFolderName) const
{
    // Order decides: with /usr/local/share before /usr/share, an existing folder under the first
    // wins even if it is empty.
    for (const auto& folder : dataFolders)
    {
        const auto candidate = juce::File (folder).getChildFile ("Quellmark").getChildFile ("Presets").getChildFile (subFolderName);
        if (candidate.isDirectory())
            return candidate;
    }
    return {};
}

} // namespace Quellmark::Misc
