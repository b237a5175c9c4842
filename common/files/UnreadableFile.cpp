/*
 * Moves a file aside by renaming it to a numbered ".unreadable" sibling without replacing anything
 * there, and builds the one-sentence messages the user is shown. renameat2 with RENAME_NOREPLACE
 * is tried first; where the file system lacks it, an lstat check followed by a plain rename takes
 * its place.
 */
#include "common/files/UnreadableFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace Quellmark::Misc
{
namespace
{
bool existsEvenAsDanglingLink (const juce::File& file)
{
    struct stat status {};
    // lstat, not stat: a dangling link at the target still counts as taken.
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

// Fails with EEXIST rather than replace anything, a dangling link included.
bool renameWithoutReplacing (const juce::File& source, const juce::File& target)
{
    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;

    // File systems without the no-replace flag: look, then rename.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // Reached only when the no-replace flag is not supported; other errors are returned with errno
    // as set.
    if (existsEvenAsDanglingLink (target))
    {
        // Set by hand so the caller's loop treats this like a taken name and tries the next
        // number.
        errno = EEXIST;
        return false;
    }
    return std::rename (from, to) == 0;
}
} // namespace

juce::File moveAsideUnreadable (const juce::File& file)
{
    for (int number = 1; number <= 1000; ++number)
    {
        // Number 1 adds no digit: "a.xml.unreadable", then "a.xml2.unreadable",
        // "a.xml3.unreadable".
        const auto name = file.getFileName() + (number > 1 ? juce::String (number) : juce::String()) + ".unreadable";
        const auto target = file.getSiblingFile (name);
        if (renameWithoutReplacing (file, target))
            return target;
        // Any error but a taken name stops the search; after 1000 taken names the result is empty
        // as well.
        if (errno != EEXIST)
            break;
    }
    return {};
}

juce::String describeUnreadable (const juce::File& file, const juce::String& problem, const juce::File& movedTo,
                                 const juce::String& consequence)
{
    const auto where = movedTo != juce::File() ? "It was moved to " + movedTo.getFullPathName()
                                               : juce::String ("It could not be moved aside, so it stays as it is and is not written over");
    return file.getFullPathName() + " could not be read: " + problem + ". " + where + "; " + consequence + ".";
}

juce::String describeFolderInPlaceOfFile (const juce::File& file, const juce::String& consequence)
{
    return file.getFullPathName() + " is a folder, not a file: " + consequence + ".";
}

} // namespace Quellmark::Misc
