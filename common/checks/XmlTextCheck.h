#pragma once

// Whether JUCE 7's XML parser can be trusted with a text. The parser walks UTF-8 by its lead
// bytes (invalid UTF-8 makes it read past the end), loops forever on a processing
// instruction followed by text inside an element ("<a><?p?>x</a>"), recurses once per
// nesting level (some 30,000 levels overflow the stack), and takes about ten times a text's
// size in memory and much time for a large one. No writer of our documents produces any of
// that, so such text counts as unreadable.
//
// The check follows the parser's reading closely enough to count the nesting it would
// reach, and refuses whatever it cannot follow with certainty: a document type declaration
// (its entities could expand to elements), references other than the five named ones and
// character numbers, and markup our writers never produce ("< a", "<!x", a stray quote in
// a tag). Text the parser never reads (before the first element, after the document
// element) does not count.

#include <cstddef>
#include <string_view>

namespace Quellmark::Misc
{

// The largest text parsed. A full engine state is about 3 KB and a settings file not much
// more; far larger input is damaged or hostile, and parsing it would block the loading
// thread for seconds and take hundreds of megabytes.
constexpr size_t maxXmlTextBytes = 4 * 1024 * 1024;

// The deepest element nesting parsed. Our documents need 4 levels (state, preset, links,
// link; settings, value, device set-up, device); the parser's recursion stays shallow.
constexpr int maxXmlNestingDepth = 64;

// UTF-8 in its shortest form: no overlong sequence (C0 AF would read as "/"), no surrogate,
// nothing beyond U+10FFFF, no sequence cut short.
bool isWellFormedUtf8 (std::string_view text);

// False for a text longer than maxBytes or not well-formed UTF-8. Otherwise the text is read up to its end or
// its first 0 byte, where the parser stops too; a leading declaration is fine. A larger
// bound is for a file that may hold many entries, such as the favourites.
bool isSafeToParseAsXml (std::string_view text, size_t maxBytes = maxXmlTextBytes);

} // namespace Quellmark::Misc
