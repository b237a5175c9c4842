/*
 * Takes an exclusive flock on a descriptor opened for the folder, trying once a millisecond until
 * the deadline, and lets go by closing that descriptor; the time of the last let-go, shared by
 * every lock in the process, makes the next lock wait out handOverMs first.
 */
#include "common/files/FolderLock.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Quellmark::Misc
{
namespace
{
// When a lock of this process was last let go of (the millisecond counter).
std::atomic<juce::uint32> lastLetGoAt { 0 };

void giveAWaiterItsTurn()
{
    // Unsigned difference: let go at 1000 and now 1005 gives 5, so a sleep of 15 ms.
    const auto sinceLetGo = juce::Time::getMillisecondCounter() - lastLetGoAt.load();
    if (sinceLetGo < (juce::uint32) FolderLock::handOverMs)
        juce::Thread::sleep (FolderLock::handOverMs - (int) sinceLetGo);
}
} // namespace

FolderLock::FolderLock (const juce::File& folder, int timeoutMs)
{
    const auto opened = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return;

    giveAWaiterItsTurn();
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    for (;;)
    {
        if (::flock (opened, LOCK_EX | LOCK_NB) == 0)
        {
            descriptor = opened;
            return;
        }
        // Any other error gives up at once; descriptor stays -1, so isHeld is false.
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounter() >= giveUpAt)
            break;
        juce::Thread::sleep (1);
    }
    ::close (opened);
}

FolderLock::~FolderLock()
{
    if (descriptor < 0)
        return;
    ::close (descriptor); // which releases the lock
    lastLetGoAt = juce::Time::getMillisecondCounter();
}

} // namespace Quellmark::Misc
