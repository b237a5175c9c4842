// The links in preset data: the "PARAMETERLINKING" element the manager writes, and what
// it takes from any document a file or a host hands it; then the same through the engine:
// a fresh engine's preset data against a golden file, and links, ratios and names through
// preset data and engine state.
//
// The golden file is rewritten, never silently, by running this test with
// ZARN_REGENERATE_GOLDEN=1 in the environment; review its diff before committing it.

#include "support/LinkTestRig.h"

#include "MessageLoop.h"
#include "NamedRows.h"
#include "ScratchFolder.h"
#include "ScratchLocations.h"
#include "engine/AudioEngine.h"
#include "engine/parameters/ParameterTable.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

namespace
{

using LinkXml = LinkTest;

juce::String singleLine (const juce::XmlElement& element)
{
    // One line without the XML header, so whole elements can be compared as plain strings.
    return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    // A document that fails to parse is reported along with its text; the result is returned
    // either way.
    auto element = juce::parseXML (text);
    EXPECT_NE (element, nullptr) << text;
    return element;
}

//==============================================================================
TEST_F (LinkXml, WritesEveryEntryWithTheConnectionsStartingThereAfterTheOtherChildren)
{
    // The third argument is the ratio the manager later writes for that index, as the expected
    // Ratio attributes below show.
    addController (0, 0.5f, 0.5f);
    addController (1, 0.5f, -2.0f);
    // Three links joining 0, 1 and 5 into one group. Each connection is written once, under its
    // smaller index and in ascending order, so the output has 0-1 and 0-5 under entry 0 and 1-5
    // under entry 1.
    manager.link (0, 5);
    manager.link (1, 0);
    manager.link (5, 1);
    manager.setLinkName (80, "MAKRO 1");
    juce::XmlElement preset ("ZARN_Preset");
    preset.setAttribute ("Version", 1);
    // An existing child shows the linking element is appended after the other children and leaves
    // them in place.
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
    // Entries must appear in index order from 0 with no gaps, one for every linkable parameter.
    for (const auto* child : linking->getChildWithTagNameIterator ("PARAMETER"))
        EXPECT_EQ (child->getIntAttribute ("Index"), parameters++);
    EXPECT_EQ (parameters, ParameterLinkManager::numLinkableParameters) << "a fresh manager has every entry";
}

TEST_F (LinkXml, LinksRatiosAndNamesSurviveTheRoundTrip)
{
    addController (3, 0.5f, 0.1f);
    addController (4, 0.5f, -1.75f);
    // A ratio of 0 must survive as 0; it is not replaced by the default of 1.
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
    // other starts fresh, so the listener counts only what readFromXml reports.
    other.readFromXml (written);

    EXPECT_EQ (other.getConnections(), manager.getConnections());
    EXPECT_EQ (other.getRatio (3), 0.1f);
    EXPECT_EQ (other.getRatio (4), -1.75f);
    EXPECT_EQ (other.getRatio (5), 0.0f);
    EXPECT_EQ (other.getLinkName (12), "Wobble and more");
    // The three links are 3-4, 4-90 and 10-11, so three notifications.
    EXPECT_EQ (listener.calls, 3) << "once per link read";

    juce::XmlElement again ("ZARN_Preset");
    other.writeToXml (again);
    // Writing what was read gives identical text, so repeated save and load cycles cannot drift.
    EXPECT_EQ (singleLine (again), singleLine (written));
}

TEST_F (LinkXml, DataWithoutTheElementKeepsTheLinks)
{
    manager.link (1, 2);

    // The document has no PARAMETERLINKING child, so the read changes nothing.
    manager.readFromXml (*parse ("<ZARN_Preset Version=\"1\"><OTHER/></ZARN_Preset>"));

    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 1, 2 } }));
}

// A preset's links replace the old ones completely: what its element leaves out goes back
// to a fresh manager's, and a name that the next preset does not carry is not saved with it.
TEST_F (LinkXml, WhatTheElementLeavesOutGoesBackToItsDefault)
{
    addController (1, 0.5f, 0.25f);
    manager.link (1, 2);
    manager.setLinkName (1, "Gone");
    // The default name is what index 80 falls back to; the later "Renamed" is only its current
    // name.
    manager.setDefaultLinkName (80, "MAKRO 1");
    manager.setLinkName (80, "Renamed");

    // The element mentions only index 3. The link 1-2, ratio 0.25 on 1 and the name "Gone" are all
    // absent, so all of them reset.
    manager.readFromXml (*parse ("<ZARN_Preset><PARAMETERLINKING><PARAMETER Index=\"3\" Ratio=\"0.5\"/></PARAMETERLINKING></ZARN_Preset>"));

    EXPECT_TRUE (manager.getConnections().empty());
    EXPECT_EQ (manager.getRatio (1), 1.0f);
    EXPECT_EQ (manager.getLinkName (1), "");
    // Index 80 returns to its default name rather than to an empty one or to "Renamed".
    EXPECT_EQ (manager.getLinkName (80), "MAKRO 1");
    juce::XmlElement saved ("ZARN_Preset");
    manager.writeToXml (saved);
    EXPECT_FALSE (singleLine (saved).contains ("Gone"));
}

// As it was, data written before an editor had looked the entries up carried no ratios,
// and loading it kept the ratios of the preset loaded before.
TEST_F (LinkXml, DataFromAFreshManagerSetsEveryRatio)
{
    // A manager that no controller has touched still writes a ratio for every entry. Reading that
    // data resets the -0.5 set below to 1.
    const ParameterLinkManager untouched (processor);
    juce::XmlElement fresh ("ZARN_Preset");
    untouched.writeToXml (fresh);
    addController (7, 0.5f, -0.5f);

    manager.readFromXml (fresh);

    EXPECT_EQ (manager.getRatio (7), 1.0f);
}

//==============================================================================
// Every row is read into a manager that has index 3 at ratio 0.25 named "Keep", and
// the link 7-8. Any PARAMETERLINKING element replaces all three: what it leaves out, or
// gives in a form that is skipped, is back at its default (ratio 1, no name).
struct InputRow
{
    // Test name of the row.
    const char* name;
    // The linking element as text, added as the only child of the preset before reading.
    const char* element;
    // Expected connections after the read, in getConnections order.
    std::vector<std::pair<int, int>> connections;
    // Expected ratio for each listed index; indices not listed are not checked.
    std::map<int, float> ratios;
    // Expected name of index 3 afterwards; an empty string means the name "Keep" was dropped.
    const char* name3;
};

// Some of the traced cases: ParameterWithoutIndex is skipped entirely, so index 0 keeps ratio 1
// and not 2. RepeatedConnection 2-1 is the same link as 1-2 and is kept once. LettersAfterNumbers
// reads only the leading number, so " 3abc" is 3 and "2 3" is 2. RatioNotANumber keeps its name
// but not its ratio.
const InputRow inputRows[] = {
    { "WellFormed", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="-1.5" Name="New"/><CONNECTION From="1" To="2"/></PARAMETERLINKING>)",
      { { 1, 2 } }, { { 3, -1.5f } }, "New" },
    { "TagsInAnyCase", R"(<parameterLinking><Parameter Index="3" Ratio="2"/><connection From="1" To="2"/></parameterLinking>)",
      { { 1, 2 } }, { { 3, 2.0f } }, "" },
    { "ParameterWithoutRatio", R"(<PARAMETERLINKING><PARAMETER Index="3" Name="New"/></PARAMETERLINKING>)",
      {}, { { 3, 1.0f } }, "" },
    { "ParameterWithoutIndex", R"(<PARAMETERLINKING><PARAMETER Ratio="2" Name="New"/></PARAMETERLINKING>)",
      {}, { { 0, 1.0f }, { 3, 1.0f } }, "" },
    { "ConnectionWithoutTo", R"(<PARAMETERLINKING><CONNECTION From="1"/></PARAMETERLINKING>)", {}, {}, "" },
    { "ConnectionWithoutFrom", R"(<PARAMETERLINKING><CONNECTION To="1"/></PARAMETERLINKING>)", {}, {}, "" },
    { "OtherTags", R"(<PARAMETERLINKING><LINK From="1" To="2"/><PARAM Index="3" Ratio="2"/>text</PARAMETERLINKING>)",
      {}, { { 3, 1.0f } }, "" },
    { "SelfLink", R"(<PARAMETERLINKING><CONNECTION From="4" To="4"/></PARAMETERLINKING>)", {}, {}, "" },
    { "RepeatedConnection", R"(<PARAMETERLINKING><CONNECTION From="1" To="2"/><CONNECTION From="2" To="1"/></PARAMETERLINKING>)",
      { { 1, 2 } }, {}, "" },
    { "EmptyNameLeavesTheDefault", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="0.5" Name=""/></PARAMETERLINKING>)",
      {}, { { 3, 0.5f } }, "" },
    { "LettersAfterNumbers", R"(<PARAMETERLINKING><PARAMETER Index=" 3abc" Ratio="0.5xyz"/><CONNECTION From="+1x" To="2 3"/></PARAMETERLINKING>)",
      { { 1, 2 } }, { { 3, 0.5f } }, "" },
    // As atoi reads them: no digits give 0.
    { "LettersOnlyReadAsZero", R"(<PARAMETERLINKING><PARAMETER Index="x" Ratio="3"/><CONNECTION From="abc" To="5"/></PARAMETERLINKING>)",
      { { 0, 5 } }, { { 0, 3.0f } }, "" },
    { "RatioFiveKeptAsFive", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="5"/></PARAMETERLINKING>)", {}, { { 3, 5.0f } }, "" },
    { "RatioNotANumber", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="nan" Name="New"/></PARAMETERLINKING>)",
      {}, { { 3, 1.0f } }, "New" },
    { "RatioInfinite", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="-inf"/></PARAMETERLINKING>)", {}, { { 3, 1.0f } }, "" },
    { "RatioBeyondFloat", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="1e39"/></PARAMETERLINKING>)", {}, { { 3, 1.0f } }, "" },
    { "RatioBeyondDouble", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="1e400"/></PARAMETERLINKING>)", {}, { { 3, 1.0f } }, "" },
    // Read with a wrapping 32-bit exponent this would be 10.
    { "RatioExponentBeyondInt", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="1e4294967297"/></PARAMETERLINKING>)", {}, { { 3, 1.0f } }, "" },
    { "RatioHugeButFinite", R"(<PARAMETERLINKING><PARAMETER Index="3" Ratio="-1e30"/></PARAMETERLINKING>)", {}, { { 3, -1e30f } }, "" },
    { "IndicesOutsideTheLinkableRange", R"(<PARAMETERLINKING><PARAMETER Index="92" Ratio="2"/><PARAMETER Index="-1" Ratio="2"/>)"
                                        R"(<CONNECTION From="91" To="92"/><CONNECTION From="-1" To="0"/><CONNECTION From="100" To="102"/></PARAMETERLINKING>)",
      {}, { { 3, 1.0f } }, "" },
    // Read with wrapping 32-bit arithmetic these would be 3, 1, 2 and 3.
    { "HugeNumbersSaturate", R"(<PARAMETERLINKING><PARAMETER Index="4294967299" Ratio="2"/><CONNECTION From="4294967297" To="4294967298"/>)"
                             R"(<PARAMETER Index="-4294967293" Ratio="2"/><CONNECTION From="99999999999999999999999" To="1"/></PARAMETERLINKING>)",
      {}, { { 3, 1.0f } }, "" },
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
    // release hands the parsed element to preset, which owns it from here on.
    preset.addChildElement (parse (row.element).release());

    manager.readFromXml (preset);

    EXPECT_EQ (manager.getConnections(), row.connections);
    for (const auto& [index, ratio] : row.ratios)
        EXPECT_EQ (manager.getRatio (index), ratio) << "ratio of " << index;
    EXPECT_EQ (manager.getLinkName (3), row.name3);

    juce::XmlElement written ("ZARN_Preset");
    manager.writeToXml (written);
    // One entry per linkable parameter plus one CONNECTION per link. For WellFormed that is
    // numLinkableParameters + 1 children.
    EXPECT_EQ (written.getChildElement (0)->getNumChildElements(), ParameterLinkManager::numLinkableParameters + (int) row.connections.size())
        << "nothing outside 0..91 is written back";
}

// Each row becomes its own test case.
INSTANTIATE_TEST_SUITE_P (Rows, LinkXmlInputTest, ::testing::ValuesIn (inputRows), rowName);

//==============================================================================
// Through the engine.

constexpr int macro1 = ParameterTable::firstMacroIndex;

std::string textOf (const juce::MemoryBlock& blob)
{
    // Takes the blob's bytes from offset 8 and leaves off its last byte; a 100-byte blob gives a
    // 91-character string.
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

juce::MemoryBlock presetDataOf (AudioEngine& engine)
{
    juce::MemoryBlock blob;
    engine.getPresetData (blob);
    return blob;
}

juce::MemoryBlock stateOf (AudioEngine& engine)
{
    juce::MemoryBlock blob;
    engine.getStateInformation (blob);
    return blob;
}

// Ratios are set through a knob, as the editor does.
void setRatio (AudioEngine& engine, int index, float ratio)
{
    const ParameterLinkManager::ParameterController knob (engine.getLinkManager(), index);
    // The controller exists only for this call, so the ratio is set while the index has a knob.
    engine.getLinkManager().setRatio (index, ratio);
}

class EngineLinkXml : public ::testing::Test
{
protected:
    // Each engine reads the settings of an empty folder of its own.
    std::unique_ptr<AudioEngine> makeEngine()
    {
        // The counter is pre-incremented, so the first engine uses settings1, the next settings2,
        // and so on.
        return std::make_unique<AudioEngine> (scratchLocations (scratch / ("settings" + juce::String (++numEngines))));
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchFolder scratch { "ZarnLinkXmlTest" };
    int numEngines = 0;
};

// One element a line: joined without the line breaks, the lines are the blob's text.
juce::String toGoldenLines (const std::string& text)
{
    // Breaks the line between every pair of adjacent tags and ends with a newline, so
    // "<a><b/></a>" becomes "<a>\n<b/>\n</a>\n".
    return juce::String (text).replace ("><", ">\n<") + "\n";
}

std::string fromGoldenLines (const juce::String& lines)
{
    // Removes every CR and LF, so a golden file checked out with either line ending compares the
    // same.
    return lines.removeCharacters ("\r\n").toStdString();
}

TEST_F (EngineLinkXml, FreshPresetDataMatchesTheGoldenFile)
{
    const auto golden = juce::File (ZARN_GOLDEN_FOLDER).getChildFile ("FreshPresetData.txt");
    const auto engine = makeEngine();
    const auto text = textOf (presetDataOf (*engine));

    // Only the exact value "1" rewrites the file; anything else, or no variable at all, runs the
    // comparison.
    if (const char* regenerate = std::getenv ("ZARN_REGENERATE_GOLDEN"); regenerate != nullptr && std::string (regenerate) == "1")
    {
        ASSERT_TRUE (golden.getParentDirectory().createDirectory());
        // Written as plain 8-bit text with no byte-order mark and "\n" line endings.
        ASSERT_TRUE (golden.replaceWithText (toGoldenLines (text), false, false, "\n"));
        // Skipped rather than passed, so a run that rewrote the file never counts as a successful
        // check.
        GTEST_SKIP() << "rewrote " << golden.getFullPathName();
    }

    // A missing golden file fails with its full path.
    ASSERT_TRUE (golden.existsAsFile()) << golden.getFullPathName();
    EXPECT_EQ (text, fromGoldenLines (golden.loadFileAsString()));
}

//==============================================================================
// Every row carries an engine's links into another that had links, ratios and names of its
// own, so a restore that leaves anything behind shows.
struct TransferRow
{
    const char* name;
    // Moves the links from the first engine to the second in one of the supported ways.
    std::function<void (AudioEngine& from, AudioEngine& to)> transfer;
};

const TransferRow transferRows[] = {
    { "PresetData", [] (AudioEngine& from, AudioEngine& to) { to.setPresetData (presetDataOf (from)); } },
    { "EngineState",
      [] (AudioEngine& from, AudioEngine& to) {
          const auto state = stateOf (from);
          to.setStateInformation (state.getData(), (int) state.getSize());
      } },
    { "PresetDataGivenAsState",
      [] (AudioEngine& from, AudioEngine& to) {
          // Preset data handed to setStateInformation: the engine must also accept that form as a
          // state.
          const auto preset = presetDataOf (from);
          to.setStateInformation (preset.getData(), (int) preset.getSize());
      } },
};

class EngineLinkTransfer : public EngineLinkXml, public ::testing::WithParamInterface<TransferRow>
{
};

TEST_P (EngineLinkTransfer, CarriesLinksRatiosAndNamesAndReadsThemOnce)
{
    const auto source = makeEngine();
    auto& sourceLinks = source->getLinkManager();
    sourceLinks.link (7, macro1);
    sourceLinks.link (macro1, 27);
    sourceLinks.link (12, 91);
    setRatio (*source, 27, -1.0f);
    setRatio (*source, 12, 0.3f);
    sourceLinks.setLinkName (macro1 + 1, "Sweep");
    // Characters that XML must escape, so a name that was escaped wrongly would not round-trip.
    sourceLinks.setLinkName (12, "Bite & <more>");

    const auto target = makeEngine();
    auto& targetLinks = target->getLinkManager();
    targetLinks.link (1, 2);
    setRatio (*target, 7, -2.0f);
    targetLinks.setLinkName (macro1 + 1, "Other");
    CountingListener listener;
    // Added after the target's own edits, so only the transfer's notifications are counted.
    targetLinks.addListener (&listener);

    GetParam().transfer (*source, *target);

    EXPECT_EQ (targetLinks.getConnections(), sourceLinks.getConnections());
    // Three links: 7 with the first macro, the first macro with 27, and 12 with 91.
    EXPECT_EQ (listener.calls, 3) << "each link read once";
    for (int index = 0; index < ParameterLinkManager::numLinkableParameters; ++index)
    {
        EXPECT_EQ (targetLinks.getRatio (index), sourceLinks.getRatio (index)) << "ratio of " << index;
        EXPECT_EQ (targetLinks.getLinkName (index), sourceLinks.getLinkName (index)) << "name of " << index;
    }
    EXPECT_EQ (textOf (presetDataOf (*target)), textOf (presetDataOf (*source)));
    // listener is declared after target and is destroyed first, so it is removed here.
    targetLinks.removeListener (&listener);
}

INSTANTIATE_TEST_SUITE_P (Rows, EngineLinkTransfer, ::testing::ValuesIn (transferRows), rowName);

//==============================================================================
TEST_F (EngineLinkXml, LoadingLinksIsNoEditOfThePresetButChangingThemIs)
{
    const auto source = makeEngine();
    source->getLinkManager().link (7, macro1);
    source->getLinkManager().link (27, macro1);
    const auto preset = presetDataOf (*source);
    // Marking the preset saved before taking the state makes unchangedState the state of an
    // unchanged preset.
    source->setPresetSaved (true);
    const auto unchangedState = stateOf (*source);

    const auto target = makeEngine();
    ASSERT_FALSE (target->isPresetChanged());

    target->setPresetData (preset);
    EXPECT_FALSE (target->isPresetChanged()) << "preset data";
    target->setStateInformation (preset.getData(), (int) preset.getSize());
    EXPECT_FALSE (target->isPresetChanged()) << "preset data given as state";
    target->setStateInformation (unchangedState.getData(), (int) unchangedState.getSize());
    EXPECT_FALSE (target->isPresetChanged()) << "a state of an unchanged preset";
    ASSERT_EQ (target->getLinkManager().getConnections().size(), 2u);

    // Order matters: the unlink removes the link made just before it.
    const std::pair<const char*, std::function<void (ParameterLinkManager&)>> edits[] = {
        { "link", [] (ParameterLinkManager& links) { links.link (47, macro1); } },
        { "unlink", [] (ParameterLinkManager& links) { links.unlink (47, macro1); } },
        { "free", [] (ParameterLinkManager& links) { links.freeParameter (macro1); } },
        { "name", [] (ParameterLinkManager& links) { links.setLinkName (3, "Three"); } },
    };
    for (const auto& [name, edit] : edits)
    {
        // The flag is reset before each edit, so each edit on its own must mark the preset as
        // changed.
        target->setPresetSaved (true);
        edit (target->getLinkManager());
        EXPECT_TRUE (target->isPresetChanged()) << name;
    }
}

// What the host hears: state beyond the parameters changed, told on the message thread.
struct StateChangeLog final : juce::AudioProcessorListener
{
    // Parameter changes are ignored; only changes to state beyond the parameters are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++(juce::MessageManager::getInstance()->isThisTheMessageThread() ? onMessageThread : elsewhere);
    }

    int onMessageThread = 0, elsewhere = 0;
};

TEST_F (EngineLinkXml, EveryLinkEditTellsTheHostThatTheStateChangedButLoadingLinksDoesNot)
{
    const auto source = makeEngine();
    source->getLinkManager().link (7, macro1);
    const auto preset = presetDataOf (*source);
    const auto state = stateOf (*source);

    const auto target = makeEngine();
    // Held for the whole test, so the ratio edit below happens on an index that has a knob.
    const TestController knob (target->getLinkManager(), 3); // a ratio is edited on its knob
    StateChangeLog log;
    target->addListener (&log);
    target->setPresetData (preset);
    target->setStateInformation (state.getData(), (int) state.getSize());
    // The count is read only after pending messages are delivered, as after every edit below.
    deliverPendingMessages();
    EXPECT_EQ (log.onMessageThread, 0) << "preset data and state are no edit";

    const std::pair<const char*, std::function<void (ParameterLinkManager&)>> edits[] = {
        { "link", [] (ParameterLinkManager& links) { links.link (47, macro1); } },
        { "unlink", [] (ParameterLinkManager& links) { links.unlink (47, macro1); } },
        { "free", [] (ParameterLinkManager& links) { links.freeParameter (macro1); } },
        { "name", [] (ParameterLinkManager& links) { links.setLinkName (3, "Three"); } },
        { "ratio", [] (ParameterLinkManager& links) { links.setRatio (3, -0.5f); } },
    };
    for (const auto& [name, edit] : edits)
    {
        log.onMessageThread = 0;
        edit (target->getLinkManager());
        deliverPendingMessages();
        EXPECT_EQ (log.onMessageThread, 1) << name;
    }

    // An edit made off the message thread; after the join, its notice must still reach the host
    // only on the message thread.
    std::thread elsewhere ([&] { target->getLinkManager().link (48, macro1); });
    elsewhere.join();
    log.onMessageThread = 0;
    deliverPendingMessages();
    EXPECT_EQ (log.onMessageThread, 1) << "an edit on another thread";
    EXPECT_EQ (log.elsewhere, 0);
    target->removeListener (&log);
}

TEST_F (EngineLinkXml, AFreshEngineNamesTheMacrosAndNothingElse)
{
    const auto engine = makeEngine();
    const auto& links = engine->getLinkManager();

    for (int index = 0; index < ParameterLinkManager::numLinkableParameters; ++index)
    {
        // Indices macro1 through macro1 + numMacros - 1 are the macros. Their names count from 1,
        // so macro1 + 2 is "MAKRO 3".
        const bool isMacro = index >= macro1 && index < macro1 + ParameterTable::numMacros;
        EXPECT_EQ (links.getLinkName (index), isMacro ? "MAKRO " + juce::String (index - macro1 + 1) : juce::String()) << index;
        EXPECT_EQ (links.getRatio (index), 1.0f) << index;
    }
    EXPECT_TRUE (links.getConnections().empty());
    // Setting up the default macro names must not mark the fresh preset as changed.
    EXPECT_FALSE (engine->isPresetChanged()) << "naming the macros is no edit";
}

} // namespace
