#pragma once

// Pictures for a person to look at: written into $ZARN_REVIEW_DIR, by default the build
// folder's review/ (set by the build). Later tests of the editor use the same folder.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

inline juce::File getReviewFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ZARN_REVIEW_DIR", {});
    return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (ZARN_DEFAULT_REVIEW_DIR));
}

// Writes the image as <review folder>/<fileName> (PNG); false when that fails.
inline bool writeReviewPicture (const juce::Image& image, const juce::String& fileName)
{
    // Test processes run side by side: another one may create the folder between our look
    // and our mkdir, and a picture is swapped in whole so no reader sees half a file.
    const auto folder = getReviewFolder();
    folder.createDirectory();
    if (! folder.isDirectory())
        return false;

    juce::TemporaryFile temporary (folder.getChildFile (fileName));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace
