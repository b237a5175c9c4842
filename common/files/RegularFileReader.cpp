/*
 * Classifies the path with stat before opening anything, then opens it without blocking, checks
 * the opened descriptor again with fstat and reads at most maxBytes + 1 bytes into a growing
 * block. Each outcome is a RegularFileContents whose kind tells missing, dangling link, folder,
 * read or unreadable, with a problem text only for unreadable. lookAt returning Kind::read with no
 * bytes means only that reading may go on.
 */
#include "common/files/RegularFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quellmark::Misc
{
namespace
{
using Kind = RegularFileContents::Kind;

RegularFileContents unreadable (const juce::String& problem)
{
    RegularFileContents contents;
    contents.kind = Kind::unreadable;
    contents.problem = problem;
    return contents;
}

RegularFileContents failed (int error)
{
    // A loop gets its own sentence; other errors carry the system's text.
    if (error == ELOOP)
        return unreadable ("its symbolic links lead round in a loop");
    return unreadable ("reading it failed (" + juce::String (std::strerror (error)) + ")");
}

juce::String describeType (mode_t mode)
{
    if (S_ISFIFO (mode))
        return "it is a named pipe, not a file";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "it is a device, not a file";
    if (S_ISSOCK (mode))
        return "it is a socket, not a file";
    return "it is not a regular file";
}

juce::String describeBound (size_t maxBytes)
{
    constexpr size_t mebibyte = 1 << 20;
    // 3145728 gives "3 MiB"; 1500000, not a whole number of MiB, gives "1500000 bytes".
    if (maxBytes >= mebibyte && maxBytes % mebibyte == 0)
        return juce::String (maxBytes / mebibyte) + " MiB";
    return juce::String (maxBytes) + " bytes";
}

RegularFileContents tooLarge (size_t maxBytes)
{
    return unreadable ("it is larger than " + describeBound (maxBytes) + ", far more than such a file of ours holds");
}

// What is at the path, links followed; the absent and the strange are told apart here, before
// anything is opened.
RegularFileContents lookAt (const char* path, size_t maxBytes, struct stat& status)
{
    if (::stat (path, &status) != 0)
    {
        const auto error = errno;
        struct stat link {};
        // stat fails with ENOENT for a link whose target is gone as well as for no entry at all;
        // lstat tells the two apart.
        if (error == ENOENT && ::lstat (path, &link) == 0 && S_ISLNK (link.st_mode))
            return { Kind::danglingLink, {}, {} };
        // ENOTDIR: a file stands where a folder on the way should be, which counts as missing.
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return failed (error);
    }

    if (S_ISDIR (status.st_mode))
        return { Kind::folder, {}, {} };
    if (! S_ISREG (status.st_mode))
        return unreadable (describeType (status.st_mode));
    if ((std::uintmax_t) status.st_size > maxBytes)
        return tooLarge (maxBytes);
    return { Kind::read, {}, {} };
}

// Up to maxBytes + 1, so that a file that grew past the bound shows it.
RegularFileContents readUpTo (int descriptor, size_t maxBytes, size_t expectedSize)
{
    // Sized from the size stat reported: a 100-byte file gets 101 bytes, so the final read that
    // returns 0 needs no growth.
    juce::MemoryBlock bytes (juce::jmin (expectedSize, maxBytes) + 1);
    size_t total = 0;

    for (;;)
    {
        // A full block doubles, never past maxBytes + 1: with maxBytes 1000 and a start of 101, it
        // grows 202, 404, 808, then 1001.
        if (total == bytes.getSize())
            bytes.setSize (juce::jmin (bytes.getSize() * 2, maxBytes + 1));

        const auto got = ::read (descriptor, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed (errno);
        if (got == 0)
            break;

        total += (size_t) got;
        // Only a file that grew past the bound since the look can get here.
        if (total > maxBytes)
            return tooLarge (maxBytes);
    }

    bytes.setSize (total);
    return { Kind::read, std::move (bytes), {} };
}
} // namespace

RegularFileContents readRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName().toStdString();
    if (path.empty())
        return {};

    struct stat status {};
    auto contents = lookAt (path.c_str(), maxBytes, status);
    if (contents.kind != Kind::read)
        return contents;

    // Non-blocking, should a pipe have taken the file's place since the look.
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // Removed between the look and the open: counted as missing.
    if (descriptor < 0)
        return errno == ENOENT ? RegularFileContents() : failed (errno);

    // Checks what was actually opened, since the path may now name something else.
    if (::fstat (descriptor, &status) != 0)
        contents = failed (errno);
    else if (! S_ISREG (status.st_mode))
        contents = unreadable (describeType (status.st_mode));
    else
        contents = readUpTo (descriptor, maxBytes, (size_t) juce::jmax ((off_t) 0, status.st_size));

    ::close (descriptor);
    return contents;
}

} // namespace Quellmark::Misc
