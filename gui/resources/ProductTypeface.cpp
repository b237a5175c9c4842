#include "gui/resources/ProductTypeface.h"

#include "gui/resources/ResourceManager.h"

ProductTypeface::ProductTypeface (juce::InputStream& serializedTypeface)
    : juce::CustomTypeface (serializedTypeface)
{
}

juce::Typeface::Ptr ProductTypeface::load()
{
    if (auto stream = Quellmark::Resources::ResourceManager::getBinaryResource (resourceName))
    {
        juce::Typeface::Ptr typeface (new ProductTypeface (*stream));

        if (typeface->getName().isNotEmpty()) // an unreadable stream leaves the name empty
            return typeface;
    }

    return getSystemSans();
}

juce::Typeface::Ptr ProductTypeface::getSystemSans()
{
    return juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 1.0f));
}

bool ProductTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    // Marked before asking: a face without the glyph asks JUCE's fallback typeface, which is
    // this one again while the product look-and-feel is the default.
    if (! askedFallbackFor.insert (character).second)
        return false;

    if (fallback == nullptr)
        useFallback (getSystemSans());

    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    fallback->getGlyphPositions (juce::String::charToString (character), glyphNumbers, offsets);

    juce::Path outline;
    if (glyphNumbers.size() != 1 || offsets.size() != 2 || ! fallback->getOutlineForGlyph (glyphNumbers.getFirst(), outline))
        return false;

    outline.applyTransform (juce::AffineTransform::scale (fallbackScale));
    addGlyph (character, outline, offsets[1] * fallbackScale);
    return true;
}

// Faces differ in how much of their height small letters take; borrowed glyphs are scaled so
// that their x-height matches the product's, and "Café" reads as one word.
void ProductTypeface::useFallback (juce::Typeface::Ptr face)
{
    fallback = face;

    const auto xHeight = [] (juce::Typeface& typeface) {
        juce::Path outline;
        typeface.getOutlineForGlyph ('x', outline);
        return outline.getBounds().getHeight();
    };

    const auto own = xHeight (*this), borrowed = xHeight (*fallback);
    fallbackScale = own > 0.0f && borrowed > 0.0f ? own / borrowed : 1.0f;
}
