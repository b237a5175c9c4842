#pragma once

// Reading and writing the favourites file ("Zarn.Favorites.xml").
//
// Only a regular file (links followed) of at most maxFileSize is read (see
// readRegularFile). Anything else there but a folder (a named pipe, a device, a loop of
// links, a larger file, never read whole), and text that JUCE's parser cannot be trusted
// with (see XmlTextCheck) or that is no XML, counts as unreadable: it is moved aside to
// "<name>.unreadable" (numbered when taken) before anything could write over it, and the
// notice says so. A folder of that name stays, with a notice; nothing can be written then.
// Writing goes through replaceFileSafely, as UTF-8 with an XML declaration: on failure the
// old file stays as it was.

#include <juce_core/juce_core.h>

#include <memory>

namespace Quellmark::Misc
{

class FavoritesFile
{
public:
    struct Contents
    {
        // Null when the file is missing, empty or was unreadable.
        std::unique_ptr<juce::XmlElement> document;
        // An unreadable file that could not be moved aside: it must not be replaced.
        bool mustNotBeReplaced = false;
        // For the user, when the file was unreadable or is a folder: which, why, what became
        // of it. Empty otherwise.
        juce::String notice;
    };

    // Far more favourites than anyone stars; like a preset's bound.
    static constexpr juce::int64 maxFileSize = 1 << 20;
    // The root element of every favourites document Zarn has written.
    static constexpr const char* rootTag = "FAVORITES";

    static Contents read (const juce::File& file);
    // Creates the folder when needed. False when the file could not be written whole.
    static bool write (const juce::File& file, const juce::XmlElement& document);
};

} // namespace Quellmark::Misc
