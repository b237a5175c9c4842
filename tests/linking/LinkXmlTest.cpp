// The links in preset data: the "PARAMETERLINKING" element the manager writes, and what
// it takes from any document a file or a host hands it.

#include "support/LinkTestRig.h"

#include "NamedRows.h"

#include <map>

namespace
{

using LinkXml = LinkTest;

juce::String singleLine (const juce::XmlElement& element)
{
    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto element = juce::parseXML (text);
    EXPECT_NE (element, nullptr) << text;
    return element;
}

//==============================================================================
TEST_F (LinkXml, WritesEveryEntryWithTheConnectionsStartingThereAfterTheOtherChildren)
{
    addController (0, 0.5f, 0.5f);
    addController (1, 0.5f, -2.0f);
    manager.link (0, 5);
    manager.link (1, 0);
    manager.link (5, 1);
    manager.setLinkName (80, "MAKRO 1");
    juce::XmlElement preset ("ZARN_Preset");
    preset.setAttribute ("Version", 1);
    preset.createNewChildElement ("Existing");

    manager.writeToXml (preset);

    ASSERT_EQ (preset.getNumChildElements(), 2);
    const auto* linking = preset.getChildElement (1);
    EXPECT_EQ (linking->getTagName(), "PARAMETERLINKING");
    EXPECT_TRUE (singleLine (*linking).startsWith ("<PARAMETERLINKING>"
                                                   "<PARAMETER Index=\"0\" Ratio=\"0.5\"/>"
                                                   "<CONNECTION From=\"0\" To=\"1\"/>"
                                                   "<CONNECTION From=\"0\" To=\"5\"/>"
                                                   "<PARAMETER Index=\"1\" Ratio=\"-2\"/>"
                                                   "<CONNECTION From=\"1\" To=\"5\"/>"
                                                   "<PARAMETER Index=\"2\" Ratio=\"1\"/>"))
        << singleLine (*linking);
    EXPECT_TRUE (singleLine (*linking).contains ("<PARAMETER Index=\"79\" Ratio=\"1\"/>"
                                                 "<PARAMETER Index=\"80\" Ratio=\"1\" Name=\"MAKRO 1\"/>"
                                                 "<PARAMETER Index=\"81\" Ratio=\"1\"/>"));
    EXPECT_TRUE (singleLine (*linking).endsWith ("<PARAMETER Index=\"91\" Ratio=\"1\"/></PARAMETERLINKING>"));

    int parameters = 0;
    for (const auto* child : linking->getChildWithTagNameIterator ("PARAMETER"))
        EXPECT_EQ (child->getIntAttribute ("Index"), parameters++);
    EXPECT_EQ (parameters, ParameterLinkManager::numLinkableParameters) << "a fresh manager has every entry";
}

TEST_F (LinkXml, LinksRatiosAndNamesSurviveTheRoundTrip)
{
    addController (3, 0.5f, 0.1f);
    addController (4, 0.5f, -1.75f);
    addController (5, 0.5f, 0.0f);
    manager.link (3, 4);
    manager.link (4, 90);
    manager.link (10, 11);
    manager.setLinkName (80, "MAKRO 1");
    manager.setLinkName (12, "Wobble and more");
    juce::XmlElement written ("ZARN_Preset");
    manager.writeToXml (written);

    LinkTestProcessor otherProcessor;
    ParameterLinkManager other (otherProcessor);
    CountingListener listener;
    other.addListener (&listener);
    other.readFromXml (written);

    EXPECT_EQ (other.getConnections(), manager.getConnections());
    EXPECT_EQ (other.getRatio (3), 0.1f);
    EXPECT_EQ (other.getRatio (4), -1.75f);
    EXPECT_EQ (other.getRatio (5), 0.0f);
    EXPECT_EQ (other.getLinkName (12), "Wobble and more");
    EXPECT_EQ (listener.calls, 3) << "once per link read";

    juce::XmlElement again ("ZARN_Preset");
    other.writeToXml (again);
    EXPECT_EQ (singleLine (again), singleLine (written));
}

TEST_F (LinkXml, DataWithoutTheElementKeepsTheLinks)
{
    manager.link (1, 2);

    manager.readFromXml (*parse ("<ZARN_Preset Version=\"1\"><OTHER/></ZARN_Preset>"));

    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 1, 2 } }));
}

TEST_F (LinkXml, AnEmptyElementClearsTheLinksButKeepsRatiosAndNames)
{
    addController (1, 0.5f, 0.25f);
    manager.link (1, 2);
    manager.setLinkName (1, "Kept");

    manager.readFromXml (*parse ("<ZARN_Preset><PARAMETERLINKING/></ZARN_Preset>"));

    EXPECT_TRUE (manager.getConnections().empty());
    EXPECT_EQ (manager.getRatio (1), 0.25f);
    EXPECT_EQ (manager.getLinkName (1), "Kept");
}

// As it was, data written before an editor had looked the entries up carried no ratios,
// and loading it kept the ratios of the preset loaded before.
TEST_F (LinkXml, DataFromAFreshManagerSetsEveryRatio)
{
    const ParameterLinkManager untouched (processor);
    juce::XmlElement fresh ("ZARN_Preset");
    untouched.writeToXml (fresh);
    addController (7, 0.5f, -0.5f);

    manager.readFromXml (fresh);

    EXPECT_EQ (manager.getRatio (7), 1.0f);
}

//==============================================================================
// Every row is read into a manager that has index 3 at ratio 0.25 named "Keep", and
// the link 7-8 (which any PARAMETERLINKING element replaces).
struct InputRow
{
    const char* name;
    const char* element;
    std::vector<std::pair<int, int>> connections;
    std::map<int, float> ratios;
    const char* name3;
};

const InputRow inputRows[] = {
    { "WellFormed", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="-1.5" Name="New"/><CONNECTION From="1" To="2"/></PARAMETERLINKING>)",
      { { 1, 2 } }, { { 3, -1.5f } }, "New" },
    { "TagsInAnyCase", R"(<parameterLinking><Parameter Index="3" Ratio="2"/><connection From="1" To="2"/></parameterLinking>)",
      { { 1, 2 } }, { { 3, 2.0f } }, "Keep" },
    { "ParameterWithoutRatio", R"(<PARAMETERLINKING><PARAMETER Index="3" Name="New"/></PARAMETERLINKING>)",
      {}, { { 3, 0.25f } }, "Keep" },
    { "ParameterWithoutIndex", R"(<PARAMETERLINKING><PARAMETER Ratio="2" Name="New"/></PARAMETERLINKING>)",
      {}, { { 0, 1.0f }, { 3, 0.25f } }, "Keep" },
    { "ConnectionWithoutTo", R"(<PARAMETERLINKING><CONNECTION From="1"/></PARAMETERLINKING>)", {}, {}, "Keep" },
    { "ConnectionWithoutFrom", R"(<PARAMETERLINKING><CONNECTION To="1"/></PARAMETERLINKING>)", {}, {}, "Keep" },
    { "OtherTags", R"(<PARAMETERLINKING><LINK From="1" To="2"/><PARAM Index="3" Ratio="2"/>text</PARAMETERLINKING>)",
      {}, { { 3, 0.25f } }, "Keep" },
    { "SelfLink", R"(<PARAMETERLINKING><CONNECTION From="4" To="4"/></PARAMETERLINKING>)", {}, {}, "Keep" },
    { "RepeatedConnection", R"(<PARAMETERLINKING><CONNECTION From="1" To="2"/><CONNECTION From="2" To="1"/></PARAMETERLINKING>)",
      { { 1, 2 } }, {}, "Keep" },
    { "EmptyNameKeepsTheName", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="0.5" Name=""/></PARAMETERLINKING>)",
      {}, { { 3, 0.5f } }, "Keep" },
    { "LettersAfterNumbers", R"(<PARAMETERLINKING><PARAMETER Index=" 3abc" Ratio="0.5xyz"/><CONNECTION From="+1x" To="2 3"/></PARAMETERLINKING>)",
      { { 1, 2 } }, { { 3, 0.5f } }, "Keep" },
    // As atoi reads them: no digits give 0.
    { "LettersOnlyReadAsZero", R"(<PARAMETERLINKING><PARAMETER Index="x" Ratio="3"/><CONNECTION From="abc" To="5"/></PARAMETERLINKING>)",
      { { 0, 5 } }, { { 0, 3.0f } }, "Keep" },
    { "RatioFiveKeptAsFive", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="5"/></PARAMETERLINKING>)", {}, { { 3, 5.0f } }, "Keep" },
    { "RatioNotANumber", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="nan" Name="New"/></PARAMETERLINKING>)",
      {}, { { 3, 0.25f } }, "New" },
    { "RatioInfinite", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="-inf"/></PARAMETERLINKING>)", {}, { { 3, 0.25f } }, "Keep" },
    { "RatioBeyondFloat", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="1e39"/></PARAMETERLINKING>)", {}, { { 3, 0.25f } }, "Keep" },
    { "RatioBeyondDouble", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="1e400"/></PARAMETERLINKING>)", {}, { { 3, 0.25f } }, "Keep" },
    { "RatioHugeButFinite", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="-1e30"/></PARAMETERLINKING>)", {}, { { 3, -1e30f } }, "Keep" },
    { "IndicesOutsideTheLinkableRange", R"(<PARAMETERLINKING><PARAMETER Index="92" Ratio="2"/><PARAMETER Index="-1" Ratio="2"/>)"
                                        R"(<CONNECTION From="91" To="92"/><CONNECTION From="-1" To="0"/><CONNECTION From="100" To="102"/></PARAMETERLINKING>)",
      {}, { { 3, 0.25f } }, "Keep" },
    // Read with wrapping 32-bit arithmetic these would be 3, 1, 2 and 3.
    { "HugeNumbersSaturate", R"(<PARAMETERLINKING><PARAMETER Index="4294967299" Ratio="2"/><CONNECTION From="4294967297" To="4294967298"/>)"
                             R"(<PARAMETER Index="-4294967293" Ratio="2"/><CONNECTION From="99999999999999999999999" To="1"/></PARAMETERLINKING>)",
      {}, { { 3, 0.25f } }, "Keep" },
};

class LinkXmlInputTest : public LinkTest, public ::testing::WithParamInterface<InputRow>
{
};

TEST_P (LinkXmlInputTest, TakesWhatIsValidAndSkipsTheRest)
{
    const auto& row = GetParam();
    addController (3, 0.5f, 0.25f);
    manager.setLinkName (3, "Keep");
    manager.link (7, 8);
    juce::XmlElement preset ("ZARN_Preset");
    preset.addChildElement (parse (row.element).release());

    manager.readFromXml (preset);

    EXPECT_EQ (manager.getConnections(), row.connections);
    for (const auto& [index, ratio] : row.ratios)
        EXPECT_EQ (manager.getRatio (index), ratio) << "ratio of " << index;
    EXPECT_EQ (manager.getLinkName (3), row.name3);

    juce::XmlElement written ("ZARN_Preset");
    manager.writeToXml (written);
    EXPECT_EQ (written.getChildElement (0)->getNumChildElements(), ParameterLinkManager::numLinkableParameters + (int) row.connections.size())
        << "nothing outside 0..91 is written back";
}

INSTANTIATE_TEST_SUITE_P (Rows, LinkXmlInputTest, ::testing::ValuesIn (inputRows), rowName);

} // namespace
