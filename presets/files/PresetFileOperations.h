#pragma once

// File-system steps of the preset tree that must never cost the user a file.

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>

namespace Quellmark::Misc
{

// The entry of that name directly inside the folder, built from the plain name: JUCE's
// getChildFile would take a name starting with "~" for a home folder and follow "/" and
// "..". An empty File for a name that makes no direct child ("", ".", "..", a "/").
juce::File getChildOf (const juce::File& folder, const juce::String& name);

// The child name + extension, or when something has that name already the first free of
// "name(2)", "name(3)", ... (a name ending in a bracketed number counts on from it), as
// juce::File::getNonexistentSibling names them. An empty File for an unusable name.
juce::File getFreeChildOf (const juce::File& folder, const juce::String& name, const juce::String& extension);

// The same path, or another letter case of it on a file system that ignores case. Hard
// links are two files here: renaming one onto the other would do nothing.
bool isSameFileOnDisk (const juce::File& first, const juce::File& second);

// Both lead, links followed, to one file that is there.
bool leadToTheSameFile (const juce::File& first, const juce::File& second);

// Renames a file or folder; fails rather than replace anything that exists at the target,
// unless the target is the item's own file under another spelling.
bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

enum class MoveOutcome
{
    moved,
    refused,         // by the disk, or something has the target's name; nothing changed
    linkWouldBreak   // a relative link whose end cannot be named from the new folder
};

// moveWithoutReplacing, but a symbolic link whose text is relative still leads to the same
// place from another folder: the link is made again there with a text that does (relative
// again), then the old one is removed. Within its folder, or with an absolute text, a link
// moves as it is. A link that leads into a folder that is not there cannot be made to lead
// anywhere from elsewhere: it stays (linkWouldBreak). A folder that is a link goes the same
// way; links inside a moved folder move with it unchanged.
MoveOutcome moveKeepingLinks (const juce::File& source, const juce::File& target);

// The folder's path with every symbolic link resolved; the plain path when that fails.
std::string getResolvedPath (const std::filesystem::path& folder);

} // namespace Quellmark::Misc
