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
        if (told.contains (text))
            return;
        told.add (text);
        pending.add (text);
    }

    std::cerr << programName << ": " << text << std::endl;
    sendChangeMessage();
}

juce::StringArray FileNotices::takeAll()
{
    const juce::ScopedLock held (lock);
    return std::exchange (pending, {});
}

bool FileNotices::hasPending() const
{
    const juce::ScopedLock held (lock);
    return ! pending.isEmpty();
}

} // namespace Quellmark::Misc
