/*
 * Gathers messages about file problems. Each message is printed to standard error under the
 * program's name and sent out as a change message. It is also queued until taken. Ordinary notices
 * are kept only once per text for the object's lifetime, while write failures are queued every
 * time. One lock guards the lists, and printing happens only after it is released.
 */
#include "common/files/FileNotices.h"

#include <iostream>
#include <utility>

namespace Quellmark::Misc
{

FileNotices::FileNotices (const juce::String& name) : programName (name)
{
}

void FileNotices::add (const juce::String& text)
{
    {
        const juce::ScopedLock held (lock);
        // A text seen once is never queued or printed again, even after takeAll has emptied the
        // queue.
        if (told.contains (text))
            return;
        told.add (text);
        pending.add (text);
    }
    tell (text);
}

void FileNotices::addWriteFailure (const juce::String& text)
{
    {
        const juce::ScopedLock held (lock);
        pendingWriteFailures.add (text);
    }
    tell (text);
}

void FileNotices::tell (const juce::String& text)
{
    std::cerr << programName << ": " << text << std::endl;
    sendChangeMessage();
}

juce::StringArray FileNotices::takeAll()
{
    const juce::ScopedLock held (lock);
    // The queue is handed over and emptied under the lock, so a notice added meanwhile is neither
    // lost nor returned twice.
    return std::exchange (pending, {});
}

juce::StringArray FileNotices::takeWriteFailures()
{
    const juce::ScopedLock held (lock);
    return std::exchange (pendingWriteFailures, {});
}

bool FileNotices::hasPending() const
{
    const juce::ScopedLock held (lock);
    return ! pending.isEmpty() || ! pendingWriteFailures.isEmpty();
}

} // namespace Quellmark::Misc
