#pragma once

// Turns SIGHUP and SIGTERM (a logout, a service manager, `kill`) into a quit request on the
// message thread, so the program shuts down as if the user had quit and stores its state.
//
// The handler only writes one byte into a pipe; the message loop watches the pipe's other
// end and calls the callback there. The previous handlers come back when this goes.
// One at a time per process; made and destroyed on the message thread.

#include <functional>

class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

    // False when the pipe could not be made: the signals keep their previous handlers.
    bool isWatching() const noexcept { return readEnd >= 0; }

private:
    void handleReadable();

    std::function<void()> onQuitRequest;
    int readEnd = -1;
    int writeEnd = -1;

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;
};
