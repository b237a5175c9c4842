#include "presets/files/PresetFileOperations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace Quellmark::Misc
{

bool isAcceptableItemName (const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar ('.') || name.containsAnyOf ("/\\"))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;

    return true;
}

bool isSameFileOnDisk (const juce::File& first, const juce::File& second)
{
    if (first.getFullPathName() == second.getFullPathName())
        return true;

    if (first.isSymbolicLink() || second.isSymbolicLink())
        return false;

    // A hard link is another file as far as the user is concerned (renaming one onto the other
    // does nothing); only another spelling of the same entry is the same file.
    if (! first.getFullPathName().equalsIgnoreCase (second.getFullPathName()))
        return false;

    std::error_code error;
    return std::filesystem::equivalent (first.getFullPathName().toStdString(), second.getFullPathName().toStdString(), error) && ! error;
}

bool moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();

    if (isSameFileOnDisk (source, target))
        return std::rename (from, to) == 0;

    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;

    // File systems without the no-replace flag: check, then rename.
    const bool flagUnsupported = errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
    return flagUnsupported && ! target.exists() && ! target.isSymbolicLink() && std::rename (from, to) == 0;
}

std::string getResolvedPath (const juce::File& folder)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
    return error ? folder.getFullPathName().toStdString() : resolved.string();
}

} // namespace Quellmark::Misc
