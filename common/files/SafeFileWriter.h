#pragma once

// Replacing a file so that it is never lost: the new bytes go to a temporary file in the
// same folder, which is flushed to the disk, checked for its full length and only then
// renamed over the old file; the folder is flushed after the rename, so a finished save
// survives a power cut. On any failure (a full disk, a read-only folder, a short write) the
// old file stays byte for byte as it was and the temporary file is removed. Every file Zarn
// writes goes through here.
//
// The one failure after which the new bytes are in place: the folder's flush fails (EIO), so
// the rename may not survive a power cut. That is a failed save too, though the file then
// holds the new bytes.
//
// A symbolic link stays a link (dotfile managers make them): what is replaced is the file at
// the end of its chain, with the temporary beside it. That file need not exist yet when its
// folder does. Only a regular file is ever replaced: a link that ends at a folder, a pipe or
// a device, or goes round in a loop, fails.

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{

// The temporary file's name is the file's with this many bytes more: "." before it, ".tmp"
// and 16 hex digits after it. A file whose name leaves no room for them cannot be written.
constexpr size_t temporaryNameExtraBytes = 21;

// True when the file now holds exactly the bytes. The folder must exist. The file keeps
// its permissions; a new one gets the usual ones (0666 less the umask).
bool replaceFileSafely (const juce::File& file, const void* data, size_t numBytes);
bool replaceFileSafely (const juce::File& file, const juce::MemoryBlock& data);
bool replaceFileSafely (const juce::File& file, const juce::String& utf8Text);

// Tests put a failing call in place of the folder's fsync here; null puts fsync back.
void setFolderFsyncForTests (int (*fsyncFolder) (int descriptor)) noexcept;

// The file itself, or the end of its chain of symbolic links (which need not exist); an
// empty File for a loop or a link that cannot be read.
juce::File getFinalTarget (const juce::File& file);

// What an interrupted replaceFileSafely leaves behind (a crash, a kill during a save): its
// temporary, ".<name>.tmp<1 to 16 hex digits>" beside the file it was to replace.
//
// The name of the file being replaced, from such a temporary's name; empty for any other name.
juce::String getNameReplacedBy (const juce::String& temporaryName);
// Removes the candidate when it is a left-over temporary: a regular file (not a link, not a
// folder) with such a name that nobody has written for leftOverAfterSeconds (a save in
// progress, in this program or another, writes its temporary within moments). True when it
// was removed.
bool removeIfLeftOverTemporary (const juce::File& candidate);
constexpr int leftOverAfterSeconds = 60;
// Removes the left-over temporaries of that file name in the file's folder.
void removeLeftOverTemporariesBeside (const juce::File& file);
// The same beside the file and, when it is a link, beside its final target, where the
// temporaries of a save through the link are.
void removeLeftOverTemporariesOf (const juce::File& file);

} // namespace Quellmark::Misc
