#include "common/SafeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Quellmark::Misc
{
namespace
{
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

// A hidden sibling with a random suffix, created only when no file has its name; its name is
// always temporaryNameExtraBytes longer than the file's.
int createTemporarySibling (const juce::File& file, std::string& path)
{
    juce::Random random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = (file.getParentDirectory().getFullPathName() + "/." + file.getFileName() + ".tmp"
                + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16))
                   .toStdString();

        const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

bool keepPermissionsOf (const juce::File& file, int descriptor)
{
    struct stat status {};
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return true; // a new file
    return ::fchmod (descriptor, status.st_mode & 07777) == 0;
}
} // namespace

bool replaceFileSafely (const juce::File& file, const void* data, size_t numBytes)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    std::string temporaryPath;
    const auto descriptor = createTemporarySibling (file, temporaryPath);
    if (descriptor < 0)
        return false;

    bool written = keepPermissionsOf (file, descriptor)
                   && writeAll (descriptor, static_cast<const char*> (data), numBytes)
                   && ::fsync (descriptor) == 0
                   && hasLength (descriptor, numBytes);
    // Some file systems report a failed write only when the file is closed.
    written = ::close (descriptor) == 0 && written;

    if (written && std::rename (temporaryPath.c_str(), file.getFullPathName().toRawUTF8()) == 0)
        return true;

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

} // namespace Quellmark::Misc
