#pragma once

// Reading and writing the favourites file ("Zarn.Favorites.xml").
//
// Only a regular file (links followed) of at most maxFileSize is read (see
// readRegularFile). Anything else there but a folder (a named pipe, a device, a loop of
// links, a larger file, never read whole), and text that JUCE's parser cannot be trusted
// with (see XmlTextCheck), that is no XML or whose root is not "FAVORITES" (an HTML page
// saved under that name), counts as unreadable: it is moved aside to
// "<name>.unreadable" (numbered when taken) before anything could write over it, and the
// notice says so. A folder of that name stays, with a notice; nothing can be written then.
// Writing goes through replaceFileSafely, as UTF-8 with an XML declaration: on failure the
// old file stays as it was. A document larger than the read bound is not written, so that
// no start ever refuses a file Zarn wrote.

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

    // Far more than anyone stars: about 300,000 stars of short names, or 4,000 of the
    // longest paths a folder can hold (4,095 bytes). Still a bound: a link to a device is
    // never read for ever, and the parser takes about ten times the text in memory.
    static constexpr juce::int64 maxFileSize = 16 << 20;
    // The root element of every favourites document Zarn has written.
    static constexpr const char* rootTag = "FAVORITES";

    static Contents read (const juce::File& file);
    // Creates the folder when needed. False when the file could not be written whole, or
    // would be larger than maxFileSize (then nothing is written).
    static bool write (const juce::File& file, const juce::XmlElement& document);
};

} // namespace Quellmark::Misc
