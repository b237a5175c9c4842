#pragma once

// A connection of its own to the X server JUCE shows its windows on, read on the message
// thread: for questions whose answers must not come over JUCE's connection, where a round
// trip outside JUCE's reader leaves JUCE's events waiting (gui/x11/X11EventQueueWake.h).
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

struct _XDisplay;

class X11OwnConnection : private juce::AsyncUpdater
{
public:
    // onEvents runs when events may be waiting; it reads all there are.
    explicit X11OwnConnection (std::function<void()> onEvents);
    ~X11OwnConnection() override;

    // Null without a connection (or before JUCE has one).
    _XDisplay* getDisplay() const noexcept { return display; }

    // After a round trip outside onEvents: what it read ahead reaches onEvents soon.
    void readEventsLeftBehind();

    // While one lives, a request on the connection about a window gone meanwhile fails quietly
    // instead of reaching the error handler the host installed, which may end the process.
    // onEvents runs under one.
    class IgnoredErrors
    {
    public:
        explicit IgnoredErrors (const X11OwnConnection& connection);
        ~IgnoredErrors();

    private:
        const std::shared_ptr<X11OwnConnection*> alive;
        void* const previousHandler;

        JUCE_DECLARE_NON_COPYABLE (IgnoredErrors)
    };

private:
    void handleAsyncUpdate() override;
    void readEvents();

    const std::function<void()> onEvents;
    const std::shared_ptr<X11OwnConnection*> self = std::make_shared<X11OwnConnection*> (this);
    _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (X11OwnConnection)
};
