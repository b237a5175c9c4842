#include "presets/files/PresetFileOperations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>

namespace Quellmark::Misc
{

juce::File getChildOf (const juce::File& folder, const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsChar ('/') || folder == juce::File())
        return {};

    const auto child = juce::File::createFileWithoutCheckingPath (folder.getFullPathName() + "/" + name);
    return child.getParentDirectory() == folder && child.getFileName() == name ? child : juce::File();
}

juce::File getFreeChildOf (const juce::File& folder, const juce::String& name, const juce::String& extension)
{
    const auto isTaken = [] (const juce::File& f) { return f.exists() || f.isSymbolicLink(); };

    auto child = getChildOf (folder, name + extension);
    if (child == juce::File() || ! isTaken (child))
        return child;

    auto prefix = name;
    juce::int64 number = 1;
    const auto open = prefix.lastIndexOfChar ('('), close = prefix.lastIndexOfChar (')');
    if (prefix.trim().endsWithChar (')') && open > 0 && close > open
        && prefix.substring (open + 1, close).containsOnly ("0123456789"))
    {
        number = juce::jmin (prefix.substring (open + 1, close).getLargeIntValue(), (juce::int64) 1 << 40);
        prefix = prefix.substring (0, open);
    }

    do
        child = getChildOf (folder, prefix + "(" + juce::String (++number) + ")" + extension);
    while (child != juce::File() && isTaken (child));

    return child;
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

std::string getResolvedPath (const std::filesystem::path& folder)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical (folder, error);
    return error ? folder.string() : resolved.string();
}

} // namespace Quellmark::Misc
