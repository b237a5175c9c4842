#include "common/ApplicationPropertiesUser.h"

#include "common/files/FolderLock.h"
#include "common/files/RegularFileReader.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/UnreadableFile.h"
#include "common/checks/XmlTextCheck.h"

#include <optional>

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

// Our settings are XML text. JUCE reads a file that starts with "PROP" or "CPRP" as binary
// properties instead, unpacking and keeping values that no check would see; a 0 byte ends
// its reading of text early.
bool isTrustworthyText (std::string_view text)
{
    const auto magic = text.substr (0, 4);
    return magic != "PROP" && magic != "CPRP" && text.find ('\0') == std::string_view::npos
           && isSafeToParseAsXml (text);
}

// The values as juce::PropertiesFile reads them, or nothing for text that is no settings
// file. JUCE parses every value as XML when it saves, and users parse theirs (device
// settings), so a value the parser cannot take (escaped in an attribute, it passed the check
// of the file) makes the file unreadable too.
std::optional<juce::StringPairArray> parseSettings (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (! isTrustworthyText (text))
        return std::nullopt;

    const auto document = juce::parseXMLIfTagMatches (juce::String::fromUTF8 (text.data(), (int) text.size()), "PROPERTIES");
    if (document == nullptr)
        return std::nullopt;

    juce::StringPairArray values (false);
    for (auto* entry : document->getChildWithTagNameIterator ("VALUE"))
    {
        const auto name = entry->getStringAttribute ("name");
        const auto value = entry->getFirstChildElement() != nullptr
                               ? entry->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                               : entry->getStringAttribute ("val");
        if (! isSafeToParseAsXml (value.toStdString()))
            return std::nullopt;
        if (name.isNotEmpty())
            values.set (name, value);
    }
    return values;
}
} // namespace

ApplicationPropertiesUser::ApplicationPropertiesUser (const juce::String& name, const juce::File& folder, FileNotices* noticesToUse)
    : juce::PropertiesFile (juce::File(), makeOptions (name)),
      file (settingsFileIn (folder, name)),
      applicationName (name),
      ownNotices (noticesToUse == nullptr ? std::make_unique<FileNotices> (name) : nullptr),
      notices (noticesToUse != nullptr ? *noticesToUse : *ownNotices)
{
    removeLeftOverTemporariesOf (file);
    stored = readFile (applicationName + " starts with the default settings").values;
    getAllProperties() = stored; // quietly: nothing to save, and no timer from this thread
}

ApplicationPropertiesUser::Reading ApplicationPropertiesUser::readFile (const juce::String& consequenceOfSettingAside)
{
    using Kind = RegularFileContents::Kind;
    const auto contents = readRegularFile (file, maxXmlTextBytes);

    switch (contents.kind)
    {
        case Kind::missing:
        case Kind::danglingLink:
            return {};
        case Kind::folder:
            notices.add (describeFolderInPlaceOfFile (file, applicationName + " starts with the default settings and cannot store them"));
            return { false, false, juce::StringPairArray (false) };
        case Kind::unreadable:
            return setAside (contents.problem, consequenceOfSettingAside);
        case Kind::read:
            break;
    }

    if (contents.bytes.isEmpty())
        return {};
    if (auto values = parseSettings (contents.bytes))
        return { true, true, *values };
    return setAside ("it holds no settings " + applicationName + " can read", consequenceOfSettingAside);
}

// The user's bytes stay for whoever wants to repair them. When even a rename in that folder
// fails, nothing may write there.
ApplicationPropertiesUser::Reading ApplicationPropertiesUser::setAside (const juce::String& problem, const juce::String& consequence)
{
    const auto movedTo = moveAsideUnreadable (file);
    if (movedTo != juce::File())
        setAsideFile = movedTo;
    notices.add (describeUnreadable (file, problem, movedTo, consequence));
    return { false, movedTo != juce::File(), juce::StringPairArray (false) };
}

ApplicationPropertiesUser::~ApplicationPropertiesUser()
{
    saveAtClose();
    setNeedsToBeSaved (false); // the base would try once more, without the safe write
}

juce::StringPairArray ApplicationPropertiesUser::withChangesOn (juce::StringPairArray values)
{
    const auto& current = getAllProperties();
    for (int i = 0; i < current.size(); ++i)
    {
        const auto& key = current.getAllKeys()[i];
        const auto& value = current.getAllValues()[i];
        if (! stored.containsKey (key) || stored[key] != value)
            values.set (key, value);
    }

    for (const auto& key : stored.getAllKeys())
        if (! current.containsKey (key))
            values.remove (juce::StringRef (key));

    return values;
}

bool ApplicationPropertiesUser::save()
{
    const juce::ScopedLock held (getLock());
    const auto saved = writeChanges();
    if (! saved && ! failedSaveTold)
        notices.addWriteFailure (describeFailedSave ("The settings changed since its last save apply until " + applicationName
                                                     + " closes; the next change and the close try again to store them."));
    failedSaveTold = ! saved;
    return saved;
}

bool ApplicationPropertiesUser::saveAtClose()
{
    const juce::ScopedLock held (getLock());
    if (! needsToBeSaved() || writeChanges())
        return true;

    notices.addWriteFailure (describeFailedSave ("The settings changed since its last save are lost."));
    failedSaveTold = true;
    setNeedsToBeSaved (false); // told lost: nothing tries again
    return false;
}

juce::String ApplicationPropertiesUser::describeFailedSave (const juce::String& consequence) const
{
    return file.getFullPathName() + " could not be written! " + consequence;
}

bool ApplicationPropertiesUser::writeChanges()
{
    delayedSave.stopTimer();

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    const FolderLock otherSavesWait (file.getParentDirectory());
    if (! otherSavesWait.isHeld())
        return false;

    const auto reading = readFile ("the new one holds only the settings changed since it was read");
    if (! reading.writable)
        return false;

    // Never more than the next read takes: that file would be set aside, every setting lost.
    const auto merged = withChangesOn (reading.values);
    const auto text = makeDocument (merged).toString();
    if (text.getNumBytesAsUTF8() > maxXmlTextBytes || ! replaceFileSafely (file, text))
        return false;

    stored = merged;
    getAllProperties() = merged;
    setNeedsToBeSaved (false);
    return true;
}

bool ApplicationPropertiesUser::reload()
{
    const juce::ScopedLock held (getLock());

    // No lock needed: a save replaces the file in one rename.
    const auto reading = readFile ("only the settings changed since it was read are kept");
    getAllProperties() = withChangesOn (reading.values);
    stored = reading.values;
    return reading.readable;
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
