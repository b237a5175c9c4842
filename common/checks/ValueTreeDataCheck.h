#pragma once

// Whether JUCE 7's ValueTree::readFromData can be trusted with some bytes. The reader takes
// every count in the data at its word: it reserves room for as many children as a count
// says, makes a block as large as a value's size says, reads as many properties and array
// elements as told, and recurses once per nesting level. A damaged count asks for gigabytes
// (and throws), and deep nesting overflows the stack.
//
// The check walks the binary form (ValueTree::writeToStream) with bounds: every count and
// size must fit in the bytes that are left, names and strings must be well-formed UTF-8
// ending with their 0 byte, values must be of the kinds var writes with exactly the size
// they carry, the nesting stays within maxValueTreeDepth, and the tree ends at the data's
// end. What JUCE itself writes always passes.

#include <cstddef>

namespace Quellmark::Misc
{

// Trees and arrays nested deeper than this are refused.
constexpr int maxValueTreeDepth = 64;

bool isReadableValueTreeData (const void* data, size_t size);

} // namespace Quellmark::Misc
