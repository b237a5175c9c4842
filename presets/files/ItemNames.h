#pragma once

// The names of presets and folders: which names a player may give them, and how names read
// from the disk are shown.
//
// A name typed for a preset or folder stays a plain name inside its folder, and the disk must
// be able to hold it whole: Linux takes at most 255 bytes of UTF-8 per file name and 4095 per
// path, and every save writes a temporary file whose name is longer than the preset's (see
// replaceFileSafely). Every rename, new folder, move and save asks findItemNameProblem.
//
// A name on disk is any bytes but "/" and 0. One that is not valid UTF-8 cannot be named by a
// juce::File (JUCE decodes it leniently into another name, C0 AE C0 AE C0 AF into "../"), so
// it is shown with U+FFFD for each sequence that cannot be read, and nothing is done to it.

#include <juce_core/juce_core.h>

#include <string_view>

namespace Quellmark::Misc
{

// Where a named item is, or is to be.
struct ItemNamePlace
{
    // The folder that holds the item.
    juce::File folder;
    // What follows the typed name in the file name: ".prs", or a folder's own ("Vol.2").
    juce::String extension;
    bool isFolder = false;
    // For a folder: bytes of the longest path inside it after its own name, temporary names
    // of saved presets included (see getLongestPathInside); 0 for a new one.
    size_t longestPathInside = 0;
};

// Linux's limits, in bytes of UTF-8: a file name, and a whole path without its final 0.
constexpr size_t maxFileNameBytes = 255;
constexpr size_t maxPathBytes = 4095;

// A folder keeps this much of the path free below it, so a preset of any acceptable name can
// be saved inside: "/" and the longest preset file name with its temporary name's bytes.
constexpr size_t presetRoomInsideFolder = 1 + maxFileNameBytes;

// Empty when the name can be used there; otherwise why not, in words for the player. An
// empty name, "." and "..", a leading ".", "/", "\" and control characters are refused
// everywhere; a name too long for the file name or the path is refused where it would not fit.
juce::String findItemNameProblem (const juce::String& name, const ItemNamePlace& place);

// The name a file of these bytes is shown under: the text itself when it is valid UTF-8,
// else U+FFFD for each sequence that cannot be read (as the Unicode standard recommends:
// C0 AF is two of them, a cut-short E2 82 one).
juce::String getReadableName (std::string_view bytesOnDisk);

} // namespace Quellmark::Misc
