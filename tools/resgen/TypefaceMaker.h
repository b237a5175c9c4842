#pragma once

// Makes the editor's typeface resource from an outline font file: the glyphs of the
// product's character set, serialized with juce::CustomTypeface::writeToStream under the
// product's typeface name, bold. Kerning pairs are kept only where the font's reader
// reports a non-zero amount (FreeType reads the font's classic kerning table only).

#include <juce_graphics/juce_graphics.h>

namespace Zarn::Resgen
{

class TypefaceMaker
{
public:
    static constexpr const char* typefaceName = "Helvetica Neue";

    // The characters the typeface holds: A-Z, the German capitals, a-z, the German small
    // letters and sharp s, 0-9, space and the punctuation the editor's texts use (107).
    static const juce::String& getCharacterSet();

    // Reads the font file and returns the serialized typeface, or an empty block (with the
    // reason in error) when the file is no font or lacks a character of the set.
    static juce::MemoryBlock make (const juce::File& fontFile, juce::String& error);
};

} // namespace Zarn::Resgen
