#pragma once

// The committed typeface, loaded from its serialized file, and the fonts the artwork draws
// with. Every text on an image comes from here, never from a system font, so every machine
// draws the same pixels.

#include <juce_graphics/juce_graphics.h>

namespace Zarn::Resgen
{

class ArtTypeface
{
public:
    // Empty (isValid false) when the file cannot be read as a serialized CustomTypeface.
    explicit ArtTypeface (const juce::File& serializedTypeface);

    bool isValid() const noexcept { return typeface != nullptr; }

    // The typeface at that height; legends get a little extra letter spacing.
    juce::Font font (float height) const;
    juce::Font legendFont (float height) const;

    // The font whose capitals are capHeight pixels tall.
    juce::Font fontForCapHeight (float capHeight) const;

private:
    juce::Typeface::Ptr typeface;
};

} // namespace Zarn::Resgen
