#include "common/checks/XmlTextCheck.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Quellmark::Misc
{
namespace
{
constexpr auto npos = std::string_view::npos;

bool isSpace (char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Bytes the parser treats as part of a name whatever the locale; others count as unknown.
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

// Printable ASCII the parser never skips as whitespace (it asks the locale about the rest).
bool isSurelyNoSpace (char c) { return c > ' ' && c < 0x7f; }

bool startsWithIgnoringCase (std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[i]) != (juce::juce_wchar) prefix[i])
            return false;
    return true;
}

// Follows JUCE 7's XmlDocument through a text to see how deep its recursion goes, without
// building anything. Wherever the parser gives up (end of text, an unterminated comment or
// quote) it stops too: the parser can do no harm there.
class ParserPath
{
public:
    explicit ParserPath (std::string_view textToFollow) : text (textToFollow) {}

    bool isSafe()
    {
        const auto prolog = skipProlog();
        return prolog == Step::parserStops || (prolog == Step::goOn && followDocumentElement() == Step::parserStops);
    }

private:
    enum class Step
    {
        goOn,
        parserStops, // the parser reads no further
        refused      // the parser might go wrong here, or where the check cannot follow it
    };

    // Blanks, comments and processing instructions before the document element; the
    // parser reads nothing once it meets text there.
    Step skipProlog()
    {
        for (;;)
        {
            while (pos < text.size() && text[pos] != '<' && ! isSurelyNoSpace (text[pos]))
                ++pos;

            if (pos >= text.size() || text[pos] != '<')
                return Step::parserStops;
            if (at ("<!--"))
            {
                if (! skipPast ("-->", 4))
                    return Step::parserStops;
            }
            else if (at ("<?"))
            {
                if (! skipPast ("?>", 2))
                    return Step::parserStops;
            }
            else
                return isNameChar (charAt (pos + 1)) ? Step::goOn : Step::refused; // "<!DOCTYPE", "< a", ...
        }
    }

    // From the '<' of the document element to its end.
    Step followDocumentElement()
    {
        int depth = 0;
        for (;;)
        {
            pos = text.find_first_of ("<&", pos);
            if (pos == npos)
                return Step::parserStops;

            if (text[pos] == '&')
            {
                if (! skipReference())
                    return Step::refused;
                continue;
            }

            if (at ("</"))
            {
                if (! skipPast (">", 2))
                    return Step::parserStops;
                if (--depth == 0)
                    return Step::parserStops; // the document element is complete
            }
            else if (at ("<!--"))
            {
                if (! skipPast ("-->", 4))
                    return Step::parserStops;
            }
            else if (at ("<![CDATA["))
            {
                if (! skipPast ("]]>", 9))
                    return Step::parserStops;
            }
            else if (isNameChar (charAt (pos + 1)))
            {
                if (depth >= maxXmlNestingDepth)
                    return Step::refused; // an element, empty or not, one level too deep

                bool opens = false;
                if (const auto step = followStartTag (opens); step != Step::goOn)
                    return step;
                if (opens)
                    ++depth;
                else if (depth == 0)
                    return Step::parserStops; // an empty document element
            }
            else
            {
                return Step::refused; // "<?" (the parser can loop on it), "< a", "<!x", ...
            }
        }
    }

    // From '<' past the tag; opens tells whether the element has content ('>', not "/>").
    Step followStartTag (bool& opens)
    {
        ++pos;
        skipName();
        for (;;)
        {
            skipSpaces();
            if (pos >= text.size())
                return Step::parserStops;
            const char c = text[pos];
            if (c == '/' && charAt (pos + 1) == '>')
            {
                pos += 2;
                opens = false;
                return Step::goOn;
            }
            if (c == '>')
            {
                ++pos;
                opens = true;
                return Step::goOn;
            }
            if (! isNameChar (c))
                return Step::refused; // a comment inside a tag, a stray quote, a non-ASCII name
            if (const auto step = followAttribute(); step != Step::goOn)
                return step;
        }
    }

    // name = "value" (or 'value'), blanks allowed around the '='.
    Step followAttribute()
    {
        skipName();
        skipSpaces();
        if (pos >= text.size())
            return Step::parserStops;
        if (text[pos] != '=')
            return Step::refused;
        ++pos;
        skipSpaces();
        if (pos >= text.size())
            return Step::parserStops;

        const char quote = text[pos];
        if (quote != '"' && quote != '\'')
            return Step::refused;
        ++pos;

        const char stops[] = { quote, '&', 0 };
        for (;;)
        {
            pos = text.find_first_of (stops, pos);
            if (pos == npos)
                return Step::parserStops; // unmatched quote
            if (text[pos] == quote)
            {
                ++pos;
                return Step::goOn;
            }
            if (! skipReference())
                return Step::refused;
        }
    }

    // At '&': one of the five named references or a character number that the parser reads
    // in place. Any other name it looks up up to the next ';' anywhere in the text, and
    // expands a result that starts with '<' into elements.
    bool skipReference()
    {
        static constexpr std::array<std::string_view, 5> names { "amp;", "quot;", "apos;", "lt;", "gt;" };
        const auto rest = text.substr (pos + 1);
        for (const auto name : names)
            if (startsWithIgnoringCase (rest, name))
            {
                pos += 1 + name.size();
                return true;
            }

        if (rest.empty() || rest[0] != '#')
            return false;

        const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
        const size_t first = hex ? 2 : 1;
        const size_t maxDigits = hex ? 8 : 12; // where the parser stops reading digits

        juce::uint64 value = 0;
        size_t end = first;
        for (; end < rest.size() && end - first < maxDigits; ++end)
        {
            const int digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) rest[end]);
            if (digit < 0 || (! hex && digit > 9))
                break;
            value = value * (hex ? 16 : 10) + (juce::uint64) digit;
        }

        const bool isCharacter = value > 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        if (end == first || end >= rest.size() || rest[end] != ';' || ! isCharacter)
            return false;
        pos += 1 + end + 1;
        return true;
    }

    bool at (std::string_view prefix) const { return text.compare (pos, prefix.size(), prefix) == 0; }
    char charAt (size_t index) const { return index < text.size() ? text[index] : '\0'; }
    void skipName() { while (pos < text.size() && isNameChar (text[pos])) ++pos; }
    void skipSpaces() { while (pos < text.size() && isSpace (text[pos])) ++pos; }

    // Past the first terminator after the opening of the given length; false when there is none.
    bool skipPast (std::string_view terminator, size_t openingLength)
    {
        const auto end = text.find (terminator, pos + openingLength);
        if (end == npos)
            return false;
        pos = end + terminator.size();
        return true;
    }

    const std::string_view text;
    size_t pos = 0;
};
} // namespace

bool isWellFormedUtf8 (std::string_view text)
{
    for (size_t pos = 0; pos < text.size();)
    {
        const auto lead = (unsigned char) text[pos];
        if (lead < 0x80)
        {
            ++pos;
            continue;
        }

        // The shortest form only, no surrogates, nothing beyond U+10FFFF.
        const int length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
        if (length == 0 || pos + (size_t) length > text.size())
            return false;

        const auto second = (unsigned char) text[pos + 1];
        const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
        if (second < low || second > high)
            return false;

        for (int i = 2; i < length; ++i)
            if (((unsigned char) text[pos + (size_t) i] & 0xc0) != 0x80)
                return false;

        pos += (size_t) length;
    }
    return true;
}

bool isSafeToParseAsXml (std::string_view text, size_t maxBytes)
{
    if (text.size() > maxBytes)
        return false;

    text = text.substr (0, text.find ('\0'));
    return isWellFormedUtf8 (text) && ParserPath (text).isSafe();
}

} // namespace Quellmark::Misc
