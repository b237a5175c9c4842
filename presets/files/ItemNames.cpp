/*
 * Checks names typed for presets and folders, and turns on-disk name bytes into text for display.
 * findItemNameProblem refuses a name first by its characters, then by size: its UTF-8 bytes plus
 * the extension must fit the room that getNameRoom leaves under both limits. describeTooLong says
 * which limit stood in the way. getReadableName passes valid UTF-8 through and otherwise decodes
 * one sequence at a time.
 */
#include "presets/files/ItemNames.h"

#include "common/files/SafeFileWriter.h"
#include "common/checks/XmlTextCheck.h"

#include <algorithm>

namespace Quellmark::Misc
{
namespace
{
// The limits are in bytes, so every length here is counted as UTF-8, not as characters.
size_t bytesOf (const juce::String& text)
{
    return text.getNumBytesAsUTF8();
}

// A long name is quoted by its start.
juce::String quoted (const juce::String& name)
{
    // A name over 40 characters is cut to its first 40 with a marker appended; a shorter one is
    // quoted whole.
    constexpr int shownCharacters = 40;
    return "\"" + (name.length() > shownCharacters ? name.substring (0, shownCharacters) + juce::String::fromUTF8 ("\xe2\x80\xa6") : name) + "\"";
}

juce::String findCharacterProblem (const juce::String& name)
{
    if (name.isEmpty())
        return "A name cannot be empty.";
    if (name == "." || name == "..")
        return quoted (name) + " names a folder itself, not an item in it: a name stays inside its folder.";
    if (name.startsWithChar ('.'))
        return "A name cannot start with \".\": the file would be hidden.";
    if (name.containsAnyOf ("/\\"))
        return "A name cannot hold \"/\" or \"\\\": they separate folders, so the name would point into another folder.";

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return "A name cannot hold a line break, a tab or another control character.";

    return {};
}

// How many bytes the path leaves for the item's file name, and whether that is less than
// the file name's own limit.
struct NameRoom
{
    size_t bytes;
    bool limitedByPath;
};

NameRoom getNameRoom (const ItemNamePlace& place)
{
    // A preset's temporary file, or a folder's contents, come after the name.
    const auto nameLimit = place.isFolder ? maxFileNameBytes : maxFileNameBytes - temporaryNameExtraBytes;
    // For a new folder in "/home/u/Presets" (15 bytes): after is 256, used is 15 + 1 + 256 = 272,
    // and the room is min(255, 4095 - 272) = 255, not limited by the path. A 3900-byte folder path
    // gives used 4157 and a room of 0.
    const auto after = place.isFolder ? std::max (presetRoomInsideFolder, place.longestPathInside) : temporaryNameExtraBytes;
    const auto used = bytesOf (place.folder.getFullPathName()) + 1 + after;
    // Clamped at zero because size_t subtraction would otherwise wrap around to a huge room.
    const auto pathLimit = used < maxPathBytes ? maxPathBytes - used : 0;

    return { std::min (nameLimit, pathLimit), pathLimit < nameLimit };
}

juce::String describeTooLong (const juce::String& name, size_t nameBytes, const ItemNamePlace& place, NameRoom room)
{
    const auto extensionBytes = bytesOf (place.extension);
    const juce::String kind = place.isFolder ? "folder" : "preset";
    const auto pathLimit = "a path holds at most " + juce::String (maxPathBytes) + " bytes";

    // When the room cannot even hold the extension, no name fits, so the message blames the
    // folder's depth instead of the name.
    if (room.bytes <= extensionBytes)
        return "The folder " + quoted (place.folder.getFileName()) + " lies too deep for another " + kind + ": " + pathLimit + ".";

    auto text = quoted (name) + " has " + juce::String (nameBytes) + " bytes, but " + (room.limitedByPath ? "here " : "")
                + "a " + kind + " name may hold at most " + juce::String (room.bytes - extensionBytes) + ": ";

    const auto nameLimit = "a file name holds at most " + juce::String (maxFileNameBytes) + " bytes";

    if (room.limitedByPath)
        text << pathLimit << (place.isFolder ? ", and a folder's must leave room for the presets saved in it and for what it holds."
                                             : ", and the folder's path, " + quoted (place.extension) + " and a temporary name while saving take the rest.");
    else if (place.isFolder)
        text << nameLimit << (extensionBytes > 0 ? ", and the folder keeps its " + quoted (place.extension) + "." : juce::String ("."));
    else
        text << nameLimit << ", and a preset's takes " << juce::String (extensionBytes) << " more for " << quoted (place.extension)
             << " and, while it is saved, " << juce::String (temporaryNameExtraBytes) << " more for a temporary name.";

    // A character count that differs from the byte count means some non-ASCII letters, which the
    // hint explains.
    if ((size_t) name.length() != nameBytes)
        text << " Letters beyond plain ASCII take 2 to 4 bytes each.";
    return text;
}
} // namespace

juce::String findItemNameProblem (const juce::String& name, const ItemNamePlace& place)
{
    if (auto problem = findCharacterProblem (name); problem.isNotEmpty())
        return problem;

    const auto room = getNameRoom (place);
    const auto nameBytes = bytesOf (name);
    if (nameBytes + bytesOf (place.extension) > room.bytes)
        return describeTooLong (name, nameBytes, place, room);

    return {};
}

juce::String getReadableName (std::string_view bytes)
{
    if (isWellFormedUtf8 (bytes))
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

    juce::String readable;
    const auto byteAt = [&bytes] (size_t i) { return (unsigned char) bytes[i]; };

    for (size_t pos = 0; pos < bytes.size();)
    {
        const auto lead = byteAt (pos);
        // Lead bytes below 80 stand alone, and C2–DF, E0–EF and F0–F4 start sequences of 2, 3 and
        // 4 bytes. Any other byte, a continuation byte included, starts none and gets length 0.
        const int length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;

        // The bytes that may follow the lead: no overlong form, no surrogate, nothing beyond U+10FFFF.
        const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;

        // valid counts the lead and each following byte within range: the second between low and
        // high, later ones between 80 and BF. It stops at the first misfit or at the end. E2 82 41
        // gives valid 2 of 3, so one U+FFFD, then 41 on its own.
        size_t valid = length > 0 ? 1 : 0;
        while (valid > 0 && valid < (size_t) length && pos + valid < bytes.size()
               && byteAt (pos + valid) >= (valid == 1 ? low : 0x80) && byteAt (pos + valid) <= (valid == 1 ? high : 0xbf))
            ++valid;

        if (length > 0 && valid == (size_t) length)
            readable += juce::String::fromUTF8 (bytes.data() + pos, length);
        else
            readable += juce::String::charToString ((juce::juce_wchar) 0xfffd);

        // A sequence cut short counts as one; a byte that starts none as one of its own.
        pos += std::max<size_t> (valid, 1);
    }
    return readable;
}

} // namespace Quellmark::Misc
