#pragma once

// Problems with the user's files that the user must hear of once, such as a settings file
// that was moved aside because it could not be read. Each is printed to stderr as it comes
// ("<program>: <text>"; hosts log stderr), and kept until an editor takes them to show them;
// a text told before is not told again. A failed write (the settings could not be saved) is
// kept apart, since it is shown as a "Write Error", and is told each time it is added: its
// writer says when a failure is new. Listeners hear of a new notice on the message thread.
//
// add and takeAll on any thread but the audio thread.

#include <juce_events/juce_events.h>

namespace Quellmark::Misc
{

class FileNotices : public juce::ChangeBroadcaster
{
public:
    explicit FileNotices (const juce::String& programName);

    void add (const juce::String& text);
    void addWriteFailure (const juce::String& text);
    // The notices not taken yet, oldest first; they are cleared. takeAll leaves the write
    // failures, takeWriteFailures takes only those.
    juce::StringArray takeAll();
    juce::StringArray takeWriteFailures();
    bool hasPending() const;

private:
    void tell (const juce::String& text);

    const juce::String programName;
    juce::CriticalSection lock;
    juce::StringArray pending, told, pendingWriteFailures;

    JUCE_DECLARE_NON_COPYABLE (FileNotices)
};

} // namespace Quellmark::Misc
