#pragma once

// A folder for one fixture's files, made afresh under the temporary directory and removed
// with everything in it. mkdtemp creates it under a name no other process or fixture holds,
// so test processes running side by side (ctest -j) never share or delete each other's files.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{

class ScratchFolder
{
public:
    explicit ScratchFolder (const char* prefix)
        : folder (makeUniqueFolder (prefix))
    {
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File& getFolder() const noexcept { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    static juce::File makeUniqueFolder (const char* prefix)
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto pattern = temp.getChildFile (juce::String (prefix) + "-XXXXXX").getFullPathName().toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a scratch folder in " + temp.getFullPathName().toStdString());
        return juce::File (juce::String (pattern));
    }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

} // namespace
