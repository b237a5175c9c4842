#pragma once

// What becomes of a user's file that cannot be read (see readRegularFile): it is moved aside,
// unread and never overwritten, so the user keeps the bytes for whoever wants to repair them,
// and the user is told in one sentence what happened.

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{

// Renames whatever stands at the path (the link itself, not its target) to the sibling
// "<name>.unreadable", or "<name>2.unreadable", "<name>3.unreadable", ... when taken; never
// replaces anything there. The new place, or an empty File when the rename failed.
juce::File moveAsideUnreadable (const juce::File& file);

// "<file> could not be read: <problem>. It was moved to <place>; <consequence>." When
// movedTo is empty, that the file stays as it is and is not written over.
juce::String describeUnreadable (const juce::File& file, const juce::String& problem, const juce::File& movedTo,
                                 const juce::String& consequence);

// "<file> is a folder, not a file: <consequence>."
juce::String describeFolderInPlaceOfFile (const juce::File& file, const juce::String& consequence);

} // namespace Quellmark::Misc
