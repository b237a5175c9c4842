#include "common/files/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Quellmark::Misc
{

FolderLock::FolderLock (const juce::File& folder, int timeoutMs)
{
    const auto opened = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return;

    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        if (::flock (opened, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = opened;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= giveUpAt)
            break;
        juce::Thread::sleep (1);
    }
    ::close (opened);
}

FolderLock::~FolderLock()
{
    if (descriptor >= 0)
        ::close (descriptor); // which releases the lock
}

} // namespace Quellmark::Misc
