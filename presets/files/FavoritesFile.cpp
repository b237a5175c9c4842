/*
 * Turns the favourites file into Contents and writes a document back. read sorts readRegularFile's
 * outcome by kind: a missing file, a dangling link or an empty file gives empty Contents, and a
 * folder gives only a notice. Unreadable bytes, or text that parse rejects, go through setAside.
 * write makes the parent folder and hands the text to replaceFileSafely.
 */
#include "presets/files/FavoritesFile.h"

#include "common/files/RegularFileReader.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/UnreadableFile.h"
#include "common/checks/XmlTextCheck.h"

#include <string_view>

namespace Quellmark::Misc
{
namespace
{
std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // The raw bytes are checked against the same size bound before JUCE's parser sees them.
    if (! isSafeToParseAsXml (text, (size_t) FavoritesFile::maxFileSize))
        return nullptr;

    auto document = juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (FavoritesFile::rootTag))
        return nullptr;
    return document;
}

FavoritesFile::Contents setAside (const juce::File& file, const juce::String& problem)
{
    const auto movedTo = moveAsideUnreadable (file);
    FavoritesFile::Contents contents;
    // An empty File from moveAsideUnreadable means the move failed, so the file still in place
    // must not be replaced.
    contents.mustNotBeReplaced = movedTo == juce::File();
    contents.notice = describeUnreadable (file, problem, movedTo, "a new list of favourites is started");
    return contents;
}
} // namespace

FavoritesFile::Contents FavoritesFile::read (const juce::File& file)
{
    using Kind = RegularFileContents::Kind;
    const auto contents = readRegularFile (file, (size_t) maxFileSize);

    switch (contents.kind)
    {
        case Kind::missing:
        case Kind::danglingLink:
            return {};
        case Kind::folder:
            return { nullptr, false, describeFolderInPlaceOfFile (file, "no favourite can be stored") };
        case Kind::unreadable:
            return setAside (file, contents.problem);
        case Kind::read:
            break;
    }

    if (contents.bytes.isEmpty())
        return {};

    Contents result;
    result.document = parse (contents.bytes);
    return result.document != nullptr ? std::move (result) : setAside (file, "it holds no list of favourites");
}

bool FavoritesFile::write (const juce::File& file, const juce::XmlElement& document)
{
    const auto text = document.toString();
    // Measured in UTF-8 bytes, the unit that read's bound counts.
    if ((juce::int64) text.getNumBytesAsUTF8() > maxFileSize)
        return false;

    return file.getParentDirectory().createDirectory().wasOk() && replaceFileSafely (file, text);
}

} // namespace Quellmark::Misc
