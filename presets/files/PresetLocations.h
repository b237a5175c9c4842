#pragma once

// Where presets and favourites live on Linux:
// - user presets: <settings folder>/Presets/<sub-folder>, the settings folder being
//   $XDG_CONFIG_HOME/Quellmark (see ApplicationPropertiesUser::getUserSettingsFolder);
// - favourites: <settings folder>/<sub-folder>.Favorites.xml;
// - factory presets: the first existing Quellmark/Presets/<sub-folder> under the data
//   folders of $XDG_DATA_DIRS (absolute entries only; /usr/local/share:/usr/share when
//   the variable is unset or empty). Read-only.
// Both bases are values, so tests and tools use folders of their own.

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{

class PresetLocations
{
public:
    PresetLocations (const juce::File& settingsFolder, const juce::StringArray& dataFolders);

    // The product's: the user's settings folder and the data folders of the environment.
    static PresetLocations fromEnvironment();
    static PresetLocations forSettingsFolder (const juce::File& settingsFolder);

    // The absolute entries of an $XDG_DATA_DIRS value, in order, or the default.
    static juce::StringArray parseDataFolders (const juce::String& xdgDataDirs);

    // The per-user folder: the settings file, the user presets and the favourites live here.
    const juce::File& getSettingsFolder() const noexcept { return settingsFolder; }
    juce::File getUserFolder (const juce::String& subFolderName) const;
    juce::File getFavoritesFile (const juce::String& subFolderName) const;
    // An empty File when no data folder holds one.
    juce::File getFactoryFolder (const juce::String& subFolderName) const;

private:
    juce::File settingsFolder;
    juce::StringArray dataFolders;
};

} // namespace Quellmark::Misc
