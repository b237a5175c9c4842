#include "presets/files/PresetFileOperations.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Quellmark::Misc
{
namespace
{
std::optional<std::string> realPathOf (const std::filesystem::path& path)
{
    char resolved[PATH_MAX];
    if (::realpath (path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string (resolved);
}

// The text of the link when it is relative; none for anything else.
std::optional<std::filesystem::path> relativeLinkText (const std::string& path)
{
    struct stat status {};
    if (::lstat (path.c_str(), &status) != 0 || ! S_ISLNK (status.st_mode))
        return std::nullopt;

    std::error_code error;
    const auto text = std::filesystem::read_symlink (path, error);
    if (error || text.empty() || text.is_absolute())
        return std::nullopt;
    return text;
}

// Where the link's text leads, as a path without links up to its last name, which is kept as
// it is (it may be a link of its own, whose chain stays). None when the folders along the
// text are not there.
std::optional<std::filesystem::path> endOfText (const std::filesystem::path& linkFolder, const std::filesystem::path& text)
{
    auto end = linkFolder / text;
    const auto name = end.filename();
    if (name.empty() || name == "." || name == "..")
        return realPathOf (end);

    if (const auto folder = realPathOf (end.parent_path()))
        return std::filesystem::path (*folder) / name;
    return std::nullopt;
}

bool isSameEntry (const std::string& first, const std::string& second)
{
    struct stat a {}, b {};
    const bool firstThere = ::stat (first.c_str(), &a) == 0;
    const bool secondThere = ::stat (second.c_str(), &b) == 0;
    if (firstThere != secondThere)
        return false;
    return ! firstThere || (a.st_dev == b.st_dev && a.st_ino == b.st_ino);
}
} // namespace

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

bool leadToTheSameFile (const juce::File& first, const juce::File& second)
{
    struct stat a {}, b {};
    return ::stat (first.getFullPathName().toRawUTF8(), &a) == 0 && ::stat (second.getFullPathName().toRawUTF8(), &b) == 0
           && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

MoveOutcome moveKeepingLinks (const juce::File& source, const juce::File& target)
{
    const std::filesystem::path from (source.getFullPathName().toStdString()), to (target.getFullPathName().toStdString());
    const auto text = relativeLinkText (from);
    if (! text || source.getParentDirectory() == target.getParentDirectory())
        return moveWithoutReplacing (source, target) ? MoveOutcome::moved : MoveOutcome::refused;

    const auto oldFolder = realPathOf (from.parent_path());
    const auto newFolder = realPathOf (to.parent_path());
    if (! oldFolder || ! newFolder)
        return MoveOutcome::refused;

    const auto end = endOfText (*oldFolder, *text);
    if (! end)
        return MoveOutcome::linkWouldBreak;

    // Both are free of links, so counting ".." from the new folder is exact.
    const auto newText = end->lexically_relative (*newFolder);
    if (newText.empty())
        return MoveOutcome::linkWouldBreak;

    // A new link never replaces anything; the old one goes only once the new one leads where it led.
    if (::symlink (newText.c_str(), to.c_str()) != 0)
        return MoveOutcome::refused;

    if (! isSameEntry (from, to))
    {
        ::unlink (to.c_str());
        return MoveOutcome::linkWouldBreak;
    }

    if (::unlink (from.c_str()) != 0)
    {
        ::unlink (to.c_str());
        return MoveOutcome::refused;
    }
    return MoveOutcome::moved;
}

std::string getResolvedPath (const std::filesystem::path& folder)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical (folder, error);
    return error ? folder.string() : resolved.string();
}

} // namespace Quellmark::Misc
