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

// Renames a file or folder; fails rather than replace anything that exists at the target,
// unless the target is the item's own file under another spelling.
bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

// The folder's path with every symbolic link resolved; the plain path when that fails.
std::string getResolvedPath (const std::filesystem::path& folder);

} // namespace Quellmark::Misc
