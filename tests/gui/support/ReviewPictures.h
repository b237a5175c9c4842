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
    const auto folder = getReviewFolder();
    if (! folder.createDirectory())
        return false;

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

} // namespace
