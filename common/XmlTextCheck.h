#pragma once

// Whether JUCE 7's XML parser can be trusted with a text: it walks UTF-8 by its lead bytes
// (so invalid UTF-8 makes it read past the end) and loops forever on a processing
// instruction followed by text inside an element ("<a><?p?>x</a>"). No writer of our
// documents produces either, so such text counts as unreadable.

#include <string_view>

namespace Quellmark::Misc
{

// The text up to its end (0 bytes included); a leading declaration is fine.
bool isSafeToParseAsXml (std::string_view text);

} // namespace Quellmark::Misc
