#include "presets/files/FavoritesFile.h"

#include "common/SafeFileWriter.h"
#include "common/XmlTextCheck.h"
#include "presets/files/PresetFileOperations.h"

#include <string_view>

namespace Quellmark::Misc
{
namespace
{
bool moveAside (const juce::File& file)
{
    return moveWithoutReplacing (file, file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false));
}

std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& bytes)
{
    const std::string_view text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (! isSafeToParseAsXml (text))
        return nullptr;

    return juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

// At most one byte more than the bound, whatever the size said a moment ago.
bool loadBounded (const juce::File& file, juce::MemoryBlock& bytes)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    stream.readIntoMemoryBlock (bytes, (ssize_t) FavoritesFile::maxFileSize + 1);
    return (juce::int64) bytes.getSize() <= FavoritesFile::maxFileSize;
}
} // namespace

FavoritesFile::Contents FavoritesFile::read (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return {};

    juce::MemoryBlock bytes;
    Contents contents;
    if (file.getSize() <= maxFileSize && loadBounded (file, bytes))
        contents.document = parse (bytes);

    if (contents.document == nullptr)
        contents.mustNotBeReplaced = ! moveAside (file);

    return contents;
}

bool FavoritesFile::write (const juce::File& file, const juce::XmlElement& document)
{
    return file.getParentDirectory().createDirectory().wasOk() && replaceFileSafely (file, document.toString());
}

} // namespace Quellmark::Misc
