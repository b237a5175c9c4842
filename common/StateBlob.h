#pragma once

// The state blob that presets, the plug-in state and the standalone's last state carry:
// magic 0x21324356 (little-endian), the 32-bit length n of the XML text, the text on one
// line in UTF-8 without an XML declaration, and one 0 byte.
//
// Numbers in the XML are written with formatStateNumber: locale-independent, general
// notation, up to 20 significant digits (one half is "0.5"). Integers are read back with
// readLeadingInteger, numbers with readStateNumber.

#include <juce_core/juce_core.h>

#include <memory>

namespace Quellmark::Misc
{

constexpr juce::uint32 stateBlobMagic = 0x21324356;

// Replaces the block's content with the blob of the element.
void writeStateBlob (const juce::XmlElement& xml, juce::MemoryBlock& destination);

// The document in a blob, or null when the bytes are too short, lack the magic, give a
// length of 0 or less or beyond the bytes there are (a blob cut short), hold text that
// isSafeToParseAsXml refuses (too long, too deeply nested, no valid UTF-8, ...), or do not
// parse. The text ends at the length or at its first 0 byte (JUCE's copyXmlToBinary counts
// its closing 0 in the length); bytes after it are not read.
std::unique_ptr<juce::XmlElement> readStateBlob (const void* data, size_t sizeInBytes);

juce::String formatStateNumber (double value);

// An integer as atoi reads it (leading blanks, a sign, the digits up to the first other
// character, none giving 0), but saturating at the int range instead of overflowing.
int readLeadingInteger (const juce::String& text);

// A number as juce::String::getDoubleValue reads it (leading blanks, a sign, digits, a point,
// an exponent, the rest ignored, none giving 0), but an exponent of more digits than JUCE's
// int can sum gives infinity or zero instead of overflowing ("1e4294967297" would be 10).
double readStateNumber (const juce::String& text);

} // namespace Quellmark::Misc
