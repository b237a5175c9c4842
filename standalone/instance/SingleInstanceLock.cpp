/*
 * Takes an exclusive, non-blocking flock on a per-user lock file and keeps its descriptor open for
 * the object's life; closing it in the destructor releases the lock. A lock refused because
 * another descriptor holds it leaves error empty. A failed folder creation, failed open or any
 * other flock error stores a message, so isHeld and couldNotBeCreated tell the cases apart. The
 * static helpers pick a fallback folder and build a name from the user id and a digest of the
 * settings folder's path.
 */
#include "standalone/instance/SingleInstanceLock.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock (const juce::File& folder, const juce::String& name)
{
    const auto path = folder.getChildFile (name + ".lock").getFullPathName();

    if (const auto created = folder.createDirectory(); created.failed())
    {
        error = folder.getFullPathName() + ": " + created.getErrorMessage();
        return;
    }

    // O_NOFOLLOW makes open fail on a symbolic link at the lock path. Mode 0600 applies only when
    // the file is created. O_CLOEXEC keeps a started child process from inheriting the descriptor,
    // and with it the lock.
    const auto fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        error = path + ": " + juce::String (std::strerror (errno));
        return;
    }

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno != EWOULDBLOCK)
            error = path + ": " + juce::String (std::strerror (errno));
        ::close (fd);
        return;
    }

    descriptor = fd;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::File SingleInstanceLock::getTemporaryFolder()
{
    std::error_code failure;
    const auto folder = std::filesystem::temp_directory_path (failure);
    // temp_directory_path reports failure through the error code instead of throwing, and then
    // /tmp is used.
    return juce::File (failure ? juce::String ("/tmp") : juce::String (folder.string()));
}

juce::String SingleInstanceLock::getInstanceName (const juce::String& name, const juce::File& settingsFolder)
{
    std::error_code failure;
    const std::filesystem::path given (settingsFolder.getFullPathName().toStdString());
    // If weakly_canonical fails, the lexically normalised path is hashed instead, so a name is
    // still made.
    auto real = std::filesystem::weakly_canonical (given, failure);
    if (failure)
        real = given.lexically_normal();

    // FNV-1a: the same digest in every build, so programs of different versions agree.
    std::uint64_t digest = 14695981039346656037ull;
    for (const auto byte : real.string())
        digest = (digest ^ (unsigned char) byte) * 1099511628211ull;

    return name + "-" + juce::String ((juce::int64) ::getuid()) + "-" + juce::String::toHexString ((juce::int64) digest).paddedLeft ('0', 16);
}
