#include "common/ApplicationPropertiesUser.h"

#include "common/SafeFileWriter.h"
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

// The document juce::PropertiesFile writes: a value that is XML is stored as an element.
juce::XmlElement makeDocument (const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", values.getAllKeys()[i]);

        if (auto element = juce::parseXML (values.getAllValues()[i]))
            entry->addChildElement (element.release());
        else
            entry->setAttribute ("val", values.getAllValues()[i]);
    }
    return document;
}

// juce::PropertiesFile would overwrite an unreadable file at its next save; keep the user's
// bytes for whoever wants to repair them. When even a rename in that folder fails, the save
// (a write and a rename there) fails as well and the file survives.
juce::File moveAside (const juce::File& settingsFile)
{
    const auto target = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable").getNonexistentSibling (false);
    return settingsFile.moveFileTo (target) ? target : juce::File();
}

// Our settings are XML text. JUCE reads a file that starts with "PROP" or "CPRP" as binary
// properties instead, unpacking and keeping values that no check would see; a 0 byte ends
// its reading of text early.
bool isTrustworthyText (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto magic = text.substr (0, 4);
    return magic != "PROP" && magic != "CPRP" && text.find ('\0') == std::string_view::npos
           && isSafeToParseAsXml (text);
}

// Text that would hang, crash or mislead JUCE's parser goes aside before the parser sees it;
// so does a file too large to be ours, unread. Anything but a file (a folder, say) is no
// settings file at all and stays where it is.
juce::File moveAsideIfUnsafe (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile())
        return {};
    if (settingsFile.getSize() > (juce::int64) maxXmlTextBytes)
        return moveAside (settingsFile);

    juce::MemoryBlock bytes;
    if (! settingsFile.loadFileAsData (bytes))
        return {};
    return isTrustworthyText (bytes) ? juce::File() : moveAside (settingsFile);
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
    if (setAsideFile != juce::File() || ! settingsFile.existsAsFile())
        return;

    if (! isValidFile() && settingsFile.getSize() > 0)
    {
        setAsideFile = moveAside (settingsFile);
    }
    else if (! valuesAreSafeToParse())
    {
        // JUCE parses every value as XML when it saves, and users parse theirs (device
        // settings), so a value the parser cannot take would crash a later save; escaped in
        // an attribute, it passed the check of the file.
        setAsideFile = moveAside (settingsFile);
        getAllProperties().clear(); // quietly: nothing to save, and no timer from this thread
    }
}

bool ApplicationPropertiesUser::valuesAreSafeToParse()
{
    for (const auto& value : getAllProperties().getAllValues())
        if (! isSafeToParseAsXml (value.toStdString()))
            return false;
    return true;
}

ApplicationPropertiesUser::~ApplicationPropertiesUser()
{
    saveIfNeeded();
    setNeedsToBeSaved (false); // the base would try once more, without the safe write
}

bool ApplicationPropertiesUser::save()
{
    const juce::ScopedLock held (getLock());
    delayedSave.stopTimer();

    const auto& settingsFile = getFile();
    if (settingsFile == juce::File() || settingsFile.isDirectory() || ! settingsFile.getParentDirectory().createDirectory())
        return false;

    if (! replaceFileSafely (settingsFile, makeDocument (getAllProperties()).toString()))
        return false;

    setNeedsToBeSaved (false);
    return true;
}

bool ApplicationPropertiesUser::saveIfNeeded()
{
    const juce::ScopedLock held (getLock());
    return ! needsToBeSaved() || save();
}

void ApplicationPropertiesUser::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();
    delayedSave.startTimer (saveDelayMs);
}

void ApplicationPropertiesUser::DelayedSave::timerCallback()
{
    stopTimer();
    settings.saveIfNeeded();
}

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
    options.millisecondsBeforeSaving = -1; // saved by our own delayed save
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
