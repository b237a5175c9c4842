/*
 * Holds a per-user lock: the constructor creates the folder, opens the lock file and puts a
 * non-blocking exclusive flock on it, and the descriptor stays open until the destructor closes
 * it, which drops the lock. A failure to make the file is kept as text in error; a lock held
 * elsewhere leaves error empty.
 */
#include "standalone/SingleInstanceLock.h"

#include <cerrno>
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

    // 0600 lets only the owner read or write the file, and O_NOFOLLOW makes open fail when the
    // last path component is a symbolic link.
    const auto fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        error = path + ": " + juce::String (std::strerror (errno));
        return;
    }

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        // EWOULDBLOCK means another holder has the lock, so error stays empty: couldNotBeCreated
        // and isHeld are both false.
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

juce::File SingleInstanceLock::getDefaultFolder (const juce::File& fallback)
{
    const auto runtimeFolder = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    if (juce::File::isAbsolutePath (runtimeFolder) && juce::File (runtimeFolder).isDirectory())
        return juce::File (runtimeFolder);
    return fallback;
}

juce::File SingleInstanceLock::getTemporaryFolder()
{
    std::error_code failure;
    const auto folder = std::filesystem::temp_directory_path (failure);
    return juce::File (failure ? juce::String ("/tmp") : juce::String (folder.string()));
}

juce::String SingleInstanceLock::getTemporaryName (const juce::String& name)
{
    // For example, "Zarn" and uid 1000 give "Zarn-1000".
    return name + "-" + juce::String ((juce::int64) ::getuid());
}
