#pragma once

// Replacing a file so that it is never lost: the new bytes go to a temporary file in the
// same folder, which is flushed to the disk, checked for its full length and only then
// renamed over the old file. On any failure (a full disk, a read-only folder, a short
// write) the old file stays byte for byte as it was and the temporary file is removed.
// Every file Zarn writes goes through here.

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

} // namespace Quellmark::Misc
