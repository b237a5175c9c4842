// The check before JUCE's XML parser: our own documents pass; text the parser would
// recurse too deep on, loop on or read past, text too large, and markup that could hide
// nesting from the check are refused. Randomized markup against the parser itself shows
// that nothing the check lets through nests deeper than its bound.

#include "common/checks/XmlTextCheck.h"

#include <juce_core/juce_core.h>

#include "NamedRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{

using Quellmark::Misc::isSafeToParseAsXml;
using Quellmark::Misc::maxXmlNestingDepth;
using Quellmark::Misc::maxXmlTextBytes;

std::string nested (int depth, const std::string& inner = {})
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

struct TextRow
{
    const char* name;
    std::string text;
    bool safe;
};

class XmlTextCheck : public ::testing::TestWithParam<TextRow>
{
};

TEST_P (XmlTextCheck, PassesOurDocumentsAndRefusesWhatTheParserCannotTake)
{
    EXPECT_EQ (isSafeToParseAsXml (GetParam().text), GetParam().safe);
}

const TextRow rows[] = {
    // What our writers produce, and text the parser never reads as elements.
    { "State", "<ZARN_Plugin_State Preset=\"a/b &amp; c\" MasterVolume=\"0.5\"><BrowserState/>"
               "<ZARN_Preset Version=\"1\" Glide_1=\"0\"><PARAMETERLINKING><LINK a='1'/></PARAMETERLINKING></ZARN_Preset></ZARN_Plugin_State>", true },
    { "SettingsWithDeclaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"AudioSettings\">\n"
                                 "    <DEVICESETUP deviceType=\"ALSA\"><MIDIINPUT name=\"x &lt;1&gt;\"/></DEVICESETUP>\n  </VALUE>\n</PROPERTIES>\n", true },
    { "CommentsCdataAndReferences", "<!-- c --><a>&#60;&#x3C;&LT;&quot;&apos;<![CDATA[<b><?p?>&]]><!-- <b> --></a>", true },
    { "PlainValue", "0A0B0C", true },
    { "TextBeforeAnyElement", "x < y & z <?p?>d <a><a>", true },
    { "AfterTheDocumentElement", "<a/>< b<?p?>x&", true },
    { "ZeroByteEndsTheText", std::string ("<a/>\0<?p?>", 10), true },
    { "NestedToTheBound", nested (maxXmlNestingDepth), true },
    { "EmptyElementAtTheBound", nested (maxXmlNestingDepth - 1, "<b/>"), true },
    { "CutShort", "<a><b x=\"1", true }, // the parser gives up at the end

    // Too deep, or too large.
    { "NestedOneBeyondTheBound", nested (maxXmlNestingDepth + 1), false },
    { "EmptyElementBeyondTheBound", nested (maxXmlNestingDepth, "<b/>"), false },
    { "NestedToOverflowTheStack", nested (100000), false },
    { "LargerThanTheBound", "<a>" + std::string (maxXmlTextBytes, ' ') + "</a>", false },

    // Known traps of the parser.
    { "InstructionInsideAnElement", "<a><?p?>d</a>", false },
    { "InvalidUtf8", "<a>\xff", false },
    { "OverlongSlash", "<a x=\"\xc0\xaf\xc0\xaf\"/>", false },
    { "OverlongThreeBytes", "<a>\xe0\x80\xaf</a>", false },
    { "OverlongFourBytes", "<a>\xf0\x80\x80\xaf</a>", false },
    { "EncodedSurrogate", "<a>\xed\xa0\x80</a>", false },
    { "BeyondUnicode", "<a>\xf4\x90\x80\x80</a>", false },
    { "WellFormedMultiByte", "<a x=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9\xed\x9f\xbf\xf4\x8f\xbf\xbf\"/>", true },

    // Ways to hide nesting from a simple count.
    { "DocumentTypeDeclaration", "<!DOCTYPE a [<!ENTITY e \"<a><a>\">]><a>&e;</a>", false },
    { "UnknownEntity", "<a>&e;</a>", false },
    { "EntityNameWithMarkup", "<a>&<a><a>;</a>", false },
    { "EntityNameHidingACloseTag", "<a><a>&</a>;<a>&</a>;</a>", false },
    { "AmpersandInAttribute", "<a x=\"&\"><b>;\"/>", false },
    { "StrayQuoteInTag", "<a \" <b>\"><b>", false },
    { "CommentInsideTag", "<a <!-- \" --> > <b> \"", false },
    { "BlankAfterTheOpeningBracket", "<a>< a>", false },
    { "UnquotedAttribute", "<a x=1><b>", false },
    { "NonAsciiTagName", "<a>\xc3\xa9<\xc3\xa9>", false },
    { "CharacterNumberZero", "<a>&#0;</a>", false },
    { "CharacterNumberBeyondUnicode", "<a x=\"&#x110000;\"/>", false },
    { "CharacterNumberSurrogate", "<a>&#xD800;</a>", false },
};

INSTANTIATE_TEST_SUITE_P (Rows, XmlTextCheck, ::testing::ValuesIn (rows), rowName);

TEST (XmlTextCheckSize, TheBoundIsInclusive)
{
    const std::string open = "<a>", close = "</a>";
    EXPECT_TRUE (isSafeToParseAsXml (open + std::string (maxXmlTextBytes - open.size() - close.size(), ' ') + close));
    EXPECT_FALSE (isSafeToParseAsXml (open + std::string (maxXmlTextBytes + 1 - open.size() - close.size(), ' ') + close));
}

//==============================================================================
// Elements only: text inside the deepest element is no level of the parser's recursion.
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (! child->isTextElement())
            deepest = std::max (deepest, depthOf (*child));
    return 1 + deepest;
}

// Markup that wanders around the nesting bound, now and then with a piece that may end a
// tag, a comment or a quote early or late, or hide markup from a simple count.
std::string randomMarkup (juce::Random& random)
{
    static const char* const common[] = {
        "<a>", "<a>", "<b x='1'>", "<c y=\"&amp; >\">", "</a>", "</a>", "</a>", "<d/>",
        "x", " ", "\"", "'", "=", ">", "/", ";", "&amp;", "&#60;", "&lt;a&gt;", "\xc3\xa9",
    };
    static const char* const rare[] = {
        "<", "&", "<!--", "-->", "<![CDATA[", "]]>", "<?p?>", "<!DOCTYPE", "&x;", "<\xc3\xa9>", "\xff",
    };

    std::string text = "<r>";
    for (int i = 0; i < maxXmlNestingDepth - 8; ++i)
        text += "<a>";

    const int length = random.nextInt ({ 20, 80 });
    for (int i = 0; i < length; ++i)
        text += random.nextInt (25) == 0 ? rare[random.nextInt ((int) std::size (rare))]
                                         : common[random.nextInt ((int) std::size (common))];

    // Closed, so that the parser gives a document; it stops at the end of the first element.
    for (int i = 0; i < maxXmlNestingDepth + length; ++i)
        text += "</a>";
    return text;
}

TEST (XmlTextCheckAgainstTheParser, NothingLetThroughNestsBeyondTheBound)
{
    juce::Random random (20240917);
    int deepestAccepted = 0;

    for (int trial = 0; trial < 20000; ++trial)
    {
        const auto text = randomMarkup (random);
        if (! isSafeToParseAsXml (text))
            continue;

        if (const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size())))
        {
            const int depth = depthOf (*xml);
            ASSERT_LE (depth, maxXmlNestingDepth) << text;
            deepestAccepted = std::max (deepestAccepted, depth);
        }
    }
    EXPECT_EQ (deepestAccepted, maxXmlNestingDepth) << "the trials reached the bound";
}

} // namespace
