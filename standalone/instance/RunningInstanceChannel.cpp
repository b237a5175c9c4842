/*
 * Implements both ends of the channel. The constructor binds a non-blocking socket, listens, and
 * registers it with JUCE's Linux event loop, whose callback drains waiting connections in
 * handleRequests. askToBringToFront connects, checks the peer's user and waits for the one-byte
 * reply. Both sides build the same address through addressFor and compare the peer's credentials
 * with the effective user id through peerIsThisUser.
 */
#include "standalone/instance/RunningInstanceChannel.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A name in the abstract namespace starts with a 0 byte and is as long as the given size.
socklen_t addressFor (const juce::String& instanceName, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const auto* name = instanceName.toRawUTF8();
    // The name is cut to one byte less than sun_path, leaving room for the leading zero byte; a
    // 10-byte name gives a size of the path offset plus 11, with no terminating byte.
    const auto length = std::min (std::strlen (name), sizeof (address.sun_path) - 1);
    std::memcpy (address.sun_path + 1, name, length);
    return (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + length);
}

bool peerIsThisUser (int socket)
{
    ucred peer {};
    socklen_t size = sizeof (peer);
    return ::getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool waitForAnswer (int socket, int timeoutMs)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        // Unsigned subtraction keeps the time left correct across a wrap of the millisecond
        // counter.
        const auto left = (int) (giveUpAt - juce::Time::getMillisecondCounter());
        pollfd readable { socket, POLLIN, 0 };
        const auto ready = ::poll (&readable, 1, std::max (left, 0));
        // Only a poll interrupted by a signal with time left is retried; a timeout, an error or a
        // peer that hung up (recv gives 0) all mean no answer.
        if (ready < 0 && errno == EINTR && left > 0)
            continue;
        char answer = 0;
        return ready == 1 && ::recv (socket, &answer, 1, 0) == 1;
    }
}
} // namespace

RunningInstanceChannel::RunningInstanceChannel (const juce::String& instanceName, std::function<void()> callback)
    : onRequest (std::move (callback))
{
    const auto socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return;

    sockaddr_un address;
    const auto size = addressFor (instanceName, address);
    // bind fails when another process holds the name, leaving listener at -1. The backlog of 8
    // bounds waiting requests; a full queue makes a client's connect fail with EAGAIN.
    if (::bind (socket, reinterpret_cast<const sockaddr*> (&address), size) != 0 || ::listen (socket, 8) != 0)
    {
        ::close (socket);
        return;
    }

    listener = socket;
    juce::LinuxEventLoop::registerFdCallback (listener, [this] (int) { handleRequests(); });
}

RunningInstanceChannel::~RunningInstanceChannel()
{
    if (! isListening())
        return;

    juce::LinuxEventLoop::unregisterFdCallback (listener);
    ::close (listener);
}

void RunningInstanceChannel::handleRequests()
{
    for (;;)
    {
        // The socket is non-blocking, so the loop ends once accept4 fails with no connection left.
        const auto connection = ::accept4 (listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            return;

        // A peer of another user is closed without calling onRequest or answering.
        if (peerIsThisUser (connection))
        {
            if (onRequest)
                onRequest();
            const char answer = 1;
            // MSG_NOSIGNAL keeps a client that already hung up from raising SIGPIPE; a failed send
            // is ignored.
            [[maybe_unused]] const auto sent = ::send (connection, &answer, 1, MSG_NOSIGNAL);
        }
        ::close (connection);
    }
}

RunningInstanceChannel::Answer RunningInstanceChannel::askToBringToFront (const juce::String& instanceName, int timeoutMs)
{
    const auto socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Answer::unreachable;

    sockaddr_un address;
    const auto size = addressFor (instanceName, address);
    auto answer = Answer::unreachable;
    if (::connect (socket, reinterpret_cast<const sockaddr*> (&address), size) == 0)
    {
        // A listener of another user leaves the answer unreachable; a refused connect, where no
        // one listens, does the same.
        if (peerIsThisUser (socket))
            answer = waitForAnswer (socket, timeoutMs) ? Answer::broughtToFront : Answer::noAnswer;
    }
    else if (errno == EAGAIN)
    {
        answer = Answer::noAnswer; // there, but its queue of requests is full
    }

    ::close (socket);
    return answer;
}
