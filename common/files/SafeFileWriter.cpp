#include "common/files/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Quellmark::Misc
{
namespace
{
// Far more links in a row than anyone makes; the kernel gives up at 40 as well.
constexpr int maxLinksFollowed = 40;

// A short write is no failure to the kernel: write again until all is written or it fails.
bool writeAll (int descriptor, const char* bytes, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        numBytes -= (size_t) written;
    }
    return true;
}

bool hasLength (int descriptor, size_t numBytes)
{
    struct stat status {};
    return ::fstat (descriptor, &status) == 0 && (size_t) status.st_size == numBytes;
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
    return path.substr (path.find_last_of ('/') + 1);
}

// The link's text as a path: a relative one counts from the folder the link is in, which is
// resolved first, as the kernel does (a lexical "a/b/../c" would be wrong when b is a link).
// Empty when the link cannot be read.
std::string readLink (const std::string& link)
{
    char text[PATH_MAX];
    const auto length = ::readlink (link.c_str(), text, sizeof (text) - 1);
    if (length <= 0)
        return {};
    const std::string target (text, (size_t) length);
    if (target[0] == '/')
        return target;

    char folder[PATH_MAX];
    if (::realpath (folderOf (link).c_str(), folder) == nullptr)
        return {};
    return std::string (folder) + (folder[1] != '\0' ? "/" : "") + target;
}

// Where a write to the path lands: the path, or the end of its chain of symbolic links, which
// need not exist yet. Empty on a loop, or when a link cannot be read.
std::string finalTargetOf (std::string path)
{
    for (int links = 0; links <= maxLinksFollowed; ++links)
    {
        struct stat status {};
        if (::lstat (path.c_str(), &status) != 0)
            return errno == ENOENT ? path : std::string();
        if (! S_ISLNK (status.st_mode))
            return path;
        path = readLink (path);
        if (path.empty())
            return {};
    }
    return {};
}

// Only a regular file is ever replaced, or nothing: a rename over a folder fails anyway, and
// over a pipe or a device node it would take the node away.
bool isRegularOrAbsent (const std::string& path)
{
    struct stat status {};
    if (::lstat (path.c_str(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG (status.st_mode);
}

// A hidden sibling with a random suffix, created only when no file has its name; its name is
// always temporaryNameExtraBytes longer than the target's.
int createTemporarySibling (const std::string& target, std::string& path)
{
    juce::Random random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = folderOf (target) + "/." + nameOf (target) + ".tmp"
               + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16).toStdString();

        const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool keepPermissionsOf (const std::string& target, int descriptor)
{
    struct stat status {};
    if (::stat (target.c_str(), &status) != 0)
        return true; // a new file
    return ::fchmod (descriptor, status.st_mode & 07777) == 0;
}

int (*folderFsync) (int) = ::fsync;

// The rename is in the folder's entries, which reach the disk only with the folder's own
// flush: when that fails (EIO), the new file may be gone after a power cut, so the save has
// failed. Some file systems flush folders on their own and refuse the call; that is no failure.
bool flushFolder (const std::string& folder)
{
    const auto descriptor = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return true;
    const bool flushed = folderFsync (descriptor) == 0 || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS;
    ::close (descriptor);
    return flushed;
}
} // namespace

void setFolderFsyncForTests (int (*fsyncFolder) (int)) noexcept
{
    folderFsync = fsyncFolder != nullptr ? fsyncFolder : ::fsync;
}

juce::File getFinalTarget (const juce::File& file)
{
    const auto target = file == juce::File() ? std::string() : finalTargetOf (file.getFullPathName().toStdString());
    return target.empty() ? juce::File() : juce::File (juce::String::fromUTF8 (target.c_str()));
}

bool replaceFileSafely (const juce::File& file, const void* data, size_t numBytes)
{
    // A link stays a link: the file at its end is replaced.
    const auto target = file == juce::File() ? std::string() : finalTargetOf (file.getFullPathName().toStdString());
    if (target.empty() || ! isRegularOrAbsent (target))
        return false;

    std::string temporaryPath;
    const auto descriptor = createTemporarySibling (target, temporaryPath);
    if (descriptor < 0)
        return false;

    bool written = keepPermissionsOf (target, descriptor)
                   && writeAll (descriptor, static_cast<const char*> (data), numBytes)
                   && ::fsync (descriptor) == 0
                   && hasLength (descriptor, numBytes);
    // Some file systems report a failed write only when the file is closed.
    written = ::close (descriptor) == 0 && written;

    // Once renamed, the new bytes are in place whatever the flush says.
    if (written && std::rename (temporaryPath.c_str(), target.c_str()) == 0)
        return flushFolder (folderOf (target));

    ::unlink (temporaryPath.c_str());
    return false;
}

bool replaceFileSafely (const juce::File& file, const juce::MemoryBlock& data)
{
    return replaceFileSafely (file, data.getData(), data.getSize());
}

bool replaceFileSafely (const juce::File& file, const juce::String& utf8Text)
{
    return replaceFileSafely (file, utf8Text.toRawUTF8(), utf8Text.getNumBytesAsUTF8());
}

juce::String getNameReplacedBy (const juce::String& temporaryName)
{
    const auto suffix = temporaryName.lastIndexOf (".tmp");
    if (! temporaryName.startsWithChar ('.') || suffix <= 1)
        return {};

    const auto digits = temporaryName.substring (suffix + 4);
    if (digits.isEmpty() || digits.length() > 16 || ! digits.containsOnly ("0123456789abcdef"))
        return {};
    return temporaryName.substring (1, suffix);
}

bool removeIfLeftOverTemporary (const juce::File& candidate)
{
    const auto path = candidate.getFullPathName().toStdString();
    struct stat status {};
    return getNameReplacedBy (candidate.getFileName()).isNotEmpty()
           && ::lstat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode)
           && std::time (nullptr) - status.st_mtime >= leftOverAfterSeconds
           && ::unlink (path.c_str()) == 0;
}

void removeLeftOverTemporariesBeside (const juce::File& file)
{
    if (file == juce::File())
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, ".*", juce::File::findFiles))
        if (getNameReplacedBy (entry.getFile().getFileName()) == file.getFileName())
            removeIfLeftOverTemporary (entry.getFile());
}

void removeLeftOverTemporariesOf (const juce::File& file)
{
    removeLeftOverTemporariesBeside (file);
    if (const auto target = getFinalTarget (file); target != file)
        removeLeftOverTemporariesBeside (target);
}

} // namespace Quellmark::Misc
