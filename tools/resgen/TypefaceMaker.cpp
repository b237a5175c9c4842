/*
 * Converts an outline font file into a serialized CustomTypeface. The font is loaded from memory,
 * and each character of the fixed set is copied as an outline and an advance width. Kerning is
 * measured by laying out each pair and subtracting the first glyph's own advance. A missing glyph
 * stops the whole conversion with a message.
 */
#include "TypefaceMaker.h"

#include <cmath>

namespace Zarn::Resgen
{

namespace
{

struct GlyphSource
{
    // -1 means the font maps no glyph to the character.
    int index = -1;
    float width = 0.0f;
};

GlyphSource findGlyph (juce::Typeface& font, juce::juce_wchar character)
{
    juce::Array<int> indexes;
    juce::Array<float> offsets;
    // For a single character the offsets hold its start and end, so offsets[1] is its advance
    // width.
    font.getGlyphPositions (juce::String::charToString (character), indexes, offsets);
    if (indexes.isEmpty() || indexes.getFirst() < 0 || offsets.size() < 2)
        return {};
    return { indexes.getFirst(), offsets[1] };
}

// What the font adds between first and second beyond first's own advance.
float kerningOf (juce::Typeface& font, juce::juce_wchar first, juce::juce_wchar second, float firstWidth)
{
    juce::Array<int> indexes;
    juce::Array<float> offsets;
    font.getGlyphPositions (juce::String::charToString (first) + juce::String::charToString (second), indexes, offsets);
    // For example, if V follows A at 0.62 while A alone is 0.66 wide, the pair's kerning is -0.04.
    return offsets.size() > 1 ? offsets[1] - firstWidth : 0.0f;
}

} // namespace

const juce::String& TypefaceMaker::getCharacterSet()
{
    // Built once on the first call; its order fixes the order of the glyphs and of the widths
    // below.
    static const auto set = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + juce::String (juce::CharPointer_UTF8 ("\xc3\x84\xc3\x96\xc3\x9c"))
                          + "abcdefghijklmnopqrstuvwxyz" + juce::String (juce::CharPointer_UTF8 ("\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"))
                          + "0123456789 @\"`"
                          + juce::String (juce::CharPointer_UTF8 ("\xc2\xa7\xe2\x82\xac\xe2\x80\x9e\xe2\x80\x9c"))
                          + "_[]^!<>=&\\/{}*?()-:#$|~+%';.,"
                          + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9"));
    return set;
}

juce::MemoryBlock TypefaceMaker::make (const juce::File& fontFile, juce::String& error)
{
    juce::MemoryBlock fontData;
    if (! fontFile.loadFileAsData (fontData))
    {
        error = "cannot read " + fontFile.getFullPathName();
        return {};
    }

    auto font = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    if (font == nullptr)
    {
        error = fontFile.getFullPathName() + " is no font";
        return {};
    }

    juce::CustomTypeface typeface;
    // Bold, not italic, with space as the default character and the font's own ascent.
    typeface.setCharacteristics (typefaceName, font->getAscent(), true, false, ' ');

    const auto& characters = getCharacterSet();
    juce::Array<float> widths;
    for (const auto character : characters)
    {
        const auto glyph = findGlyph (*font, character);
        if (glyph.index < 0)
        {
            // Hex padded to four digits, for example "U+0041" for A.
            error = "the font has no glyph for U+" + juce::String::toHexString ((int) character).paddedLeft ('0', 4);
            return {};
        }

        juce::Path outline;
        font->getOutlineForGlyph (glyph.index, outline);
        typeface.addGlyph (character, outline, glyph.width);
        // widths follows characters index for index, which the kerning loop relies on; the early
        // return above leaves it complete whenever that loop runs.
        widths.add (glyph.width);
    }

    for (int first = 0; first < characters.length(); ++first)
        for (const auto second : characters)
        {
            const auto amount = kerningOf (*font, characters[first], second, widths[first]);
            // Zero and non-finite amounts are dropped, so only pairs the font actually kerns are
            // stored.
            if (amount != 0.0f && std::isfinite (amount))
                typeface.addKerningPair (characters[first], second, amount);
        }

    juce::MemoryOutputStream out;
    typeface.writeToStream (out);
    return out.getMemoryBlock();
}

} // namespace Zarn::Resgen
