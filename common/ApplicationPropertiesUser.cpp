#include "common/ApplicationPropertiesUser.h"

#include "common/XmlTextCheck.h"

namespace Quellmark::Misc
{

namespace
{
juce::File settingsFileIn (const juce::File& folder, const juce::String& applicationName)
{
    const auto options = ApplicationPropertiesUser::makeOptions (applicationName);
    return folder.getChildFile (applicationName + "." + options.filenameSuffix);
}

// juce::PropertiesFile would overwrite an unreadable file at its next save; keep the user's
// bytes for whoever wants to repair them. When even a rename in that folder fails, the save
// (a write and a rename there) fails as well and the file survives.
juce::File moveAside (const juce::File& settingsFile)
{
    const auto target = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable").getNonexistentSibling (false);
    return settingsFile.moveFileTo (target) ? target : juce::File();
}

// Text that would hang or mislead JUCE's parser goes aside before the parser sees it.
juce::File moveAsideIfUnsafe (const juce::File& settingsFile)
{
    juce::MemoryBlock bytes;
    if (! settingsFile.existsAsFile() || ! settingsFile.loadFileAsData (bytes))
        return {};

    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return Quellmark::Misc::isSafeToParseAsXml (text) ? juce::File() : moveAside (settingsFile);
}
} // namespace

ApplicationPropertiesUser::ApplicationPropertiesUser (const juce::String& applicationName, const juce::File& folder)
    : ApplicationPropertiesUser (settingsFileIn (folder, applicationName),
                                 applicationName,
                                 moveAsideIfUnsafe (settingsFileIn (folder, applicationName)))
{
}

ApplicationPropertiesUser::ApplicationPropertiesUser (const juce::File& settingsFile,
                                                      const juce::String& applicationName,
                                                      juce::File movedBeforeReading)
    : juce::PropertiesFile (settingsFile, makeOptions (applicationName)),
      setAsideFile (std::move (movedBeforeReading))
{
    if (setAsideFile == juce::File() && ! isValidFile() && settingsFile.getSize() > 0)
        setAsideFile = moveAside (settingsFile);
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
