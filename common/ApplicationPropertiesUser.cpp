#include "common/ApplicationPropertiesUser.h"

namespace Quellmark::Misc
{

namespace
{
juce::File settingsFileIn (const juce::File& folder, const juce::String& applicationName)
{
    const auto options = ApplicationPropertiesUser::makeOptions (applicationName);
    return folder.getChildFile (applicationName + "." + options.filenameSuffix);
}
} // namespace

ApplicationPropertiesUser::ApplicationPropertiesUser (const juce::String& applicationName, const juce::File& folder)
    : juce::PropertiesFile (settingsFileIn (folder, applicationName), makeOptions (applicationName))
{
    // juce::PropertiesFile would overwrite an unreadable file at its next save; keep the
    // user's bytes for whoever wants to repair them. When even a rename in that folder
    // fails, the save (a write and a rename there) fails as well and the file survives.
    const auto settingsFile = getFile();

    if (! isValidFile() && settingsFile.getSize() > 0)
    {
        const auto target = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable").getNonexistentSibling (false);

        if (settingsFile.moveFileTo (target))
            setAsideFile = target;
    }
}

ApplicationPropertiesUser::~ApplicationPropertiesUser() = default;

juce::PropertiesFile::Options ApplicationPropertiesUser::makeOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "prop";
    options.folderName = "Quellmark";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 10000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File ApplicationPropertiesUser::getUserSettingsFolder()
{
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    const auto base = juce::File::isAbsolutePath (configHome)
                          ? juce::File (configHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");

    return base.getChildFile ("Quellmark");
}

} // namespace Quellmark::Misc
