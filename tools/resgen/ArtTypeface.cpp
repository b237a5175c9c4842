/*
 * Loads a serialized custom typeface from a file and hands out fonts built on it. A failed or
 * nameless load leaves the pointer null, which isValid reports.
 */
#include "ArtTypeface.h"

namespace Zarn::Resgen
{

ArtTypeface::ArtTypeface (const juce::File& serializedTypeface)
{
    juce::FileInputStream in (serializedTypeface);
    if (! in.openedOk() || in.getTotalLength() <= 0)
        return;

    auto loaded = new juce::CustomTypeface (in);
    typeface = loaded;
    if (loaded->getName().isEmpty())
        typeface = nullptr;
}

juce::Font ArtTypeface::font (float height) const
{
    return juce::Font (typeface).withHeight (height);
}

juce::Font ArtTypeface::legendFont (float height) const
{
    return font (height).withExtraKerningFactor (0.06f);
}

juce::Font ArtTypeface::fontForCapHeight (float capHeight) const
{
    // The height of an H's outline in a font of height 1.
    juce::Path outline;
    // Needs a loaded typeface. For example, if an H outline is 0.7 high at height 1, a capHeight
    // of 7 gives a font of height 10.
    typeface->getOutlineForGlyph ('H', outline);
    return font (capHeight / outline.getBounds().getHeight());
}

} // namespace Zarn::Resgen
