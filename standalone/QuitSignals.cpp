/*
 * Turns SIGHUP and SIGTERM into a call of onQuitRequest on the JUCE event loop. The signal handler
 * only writes a byte into a pipe. The loop's fd callback drains the pipe and runs the callback
 * outside signal context, so several signals that arrive before one drain give a single call.
 */
#include "standalone/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int watchedSignals[] = { SIGHUP, SIGTERM };

// The handler's only state: where to write. An async-signal-safe write, nothing else.
std::atomic<int> signalPipe { -1 };
struct sigaction previousActions[std::size (watchedSignals)];

extern "C" void writeQuitByte (int)
{
    // Saved and restored so that the interrupted code sees its own errno.
    const auto savedErrno = errno;
    const char byte = 1;
    if (const auto fd = signalPipe.load(); fd >= 0)
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> callback)
    : onQuitRequest (std::move (callback))
{
    int ends[2];
    // The pipe is non-blocking, so the handler never blocks on a full pipe. If pipe2 fails, no
    // handlers are installed.
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = ends[0];
    writeEnd = ends[1];
    signalPipe = writeEnd;
    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { handleReadable(); });

    struct sigaction action {};
    action.sa_handler = writeQuitByte;
    sigemptyset (&action.sa_mask);
    // SA_RESTART lets system calls that these signals interrupt resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &action, &previousActions[i]);
}

QuitSignals::~QuitSignals()
{
    if (! isWatching())
        return;

    // The old handlers go back before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &previousActions[i], nullptr);
    signalPipe = -1;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void QuitSignals::handleReadable()
{
    char bytes[16];
    // Keeps reading until the non-blocking pipe is empty.
    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
    {
    }

    if (onQuitRequest)
        onQuitRequest();
}
