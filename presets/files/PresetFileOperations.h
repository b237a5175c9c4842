#pragma once

// File-system steps of the preset tree that must never cost the user a file.

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{

// A name typed for a preset or folder stays inside its folder: not empty, no leading "."
// (which also refuses "." and ".."), no "/" or "\" and no control characters.
bool isAcceptableItemName (const juce::String& name);

// The same path, or another letter case of it on a file system that ignores case. Hard
// links are two files here: renaming one onto the other would do nothing.
bool isSameFileOnDisk (const juce::File& first, const juce::File& second);

// Renames a file or folder; fails rather than replace anything that exists at the target,
// unless the target is the item's own file under another spelling.
bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

// The folder's path with every symbolic link resolved; the plain path when that fails.
std::string getResolvedPath (const juce::File& folder);

} // namespace Quellmark::Misc
