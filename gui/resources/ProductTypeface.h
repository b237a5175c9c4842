#pragma once

// The product typeface: the serialized CustomTypeface of BINARY resource "HelveticaNeue".
//
// Its glyph set is small (Latin letters with German umlauts, digits, common signs), and
// while the product look-and-feel is the default it also answers JUCE's fallback lookup, so
// a missing glyph cannot come from there. Text outside the set (a preset named "Café")
// would vanish; instead the glyph is copied on first use from JUCE's default sans-serif
// face, scaled to the product's x-height. Glyphs of the set stay the product's.
//
// Message thread only, like all text drawing of the editor.

#include <juce_graphics/juce_graphics.h>

#include <set>

class ProductTypeface : public juce::CustomTypeface
{
public:
    static constexpr const char* resourceName = "HelveticaNeue";

    explicit ProductTypeface (juce::InputStream& serializedTypeface);

    // The product typeface from the resource provider in use; JUCE's default sans-serif face
    // when the resource is missing or unreadable.
    static juce::Typeface::Ptr load();

    // JUCE's default sans-serif face in the product's weight, found without asking any
    // look-and-feel.
    static juce::Typeface::Ptr getSystemSans();

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    void useFallback (juce::Typeface::Ptr face);

    juce::Typeface::Ptr fallback;
    float fallbackScale = 1.0f;
    std::set<juce::juce_wchar> askedFallbackFor; // each character once

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductTypeface)
};
