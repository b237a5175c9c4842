/*
 * Refuses text that is not valid UTF-8, or that has a "<?" after the leading run of declarations
 * and processing instructions.
 */
#include "common/XmlTextCheck.h"

#include <juce_core/juce_core.h>

namespace Quellmark::Misc
{
namespace
{
bool hasProcessingInstructionAfterProlog (std::string_view text)
{
    size_t position = 0;
    for (;;)
    {
        position = text.find_first_not_of (" \t\r\n", position);
        if (position == std::string_view::npos || text.compare (position, 2, "<?") != 0)
            break;

        const auto end = text.find ("?>", position + 2);
        if (end == std::string_view::npos)
            return false; // unterminated: the parser gives up on it
        position = end + 2;
    }
    // Any later "<?" counts, even one inside an attribute value, so "<?xml?><a/>" gives false and
    // "<a><?p?>x</a>" gives true.
    return position != std::string_view::npos && text.find ("<?", position) != std::string_view::npos;
}
} // namespace

bool isSafeToParseAsXml (std::string_view text)
{
    return juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size())
           && ! hasProcessingInstructionAfterProlog (text);
}

} // namespace Quellmark::Misc
