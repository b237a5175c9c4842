// Records the layout loader must survive: nested records that name each other or nest
// too deep, entries whose bytes end early, counts and values that JUCE must never see,
// and keyboard and reserved entries with nothing to act on.

#include "gui/layout/ComponentLayoutWriter.h"

#include "LayoutFixture.h"
#include "NamedRows.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{

using namespace Quellmark::Resources;

// All descendants of a component with this name, JUCE's inner children included.
int countDescendantsNamed (const juce::Component& root, const juce::String& name)
{
    // Counts depth first: each child adds one when its name matches, plus whatever its own subtree
    // holds. The root itself is never counted, so a root that carries the name adds nothing.
    auto count = 0;
    for (const auto* child : root.getChildren())
        count += (child->getName() == name ? 1 : 0) + countDescendantsNamed (*child, name);
    return count;
}

// Only the layout name is set, and every other viewport field keeps the payload's defaults, so the
// viewport cycle rows differ from the others only in the kind of entry that names the next record.
ViewportPayload viewportOf (const juce::String& layoutName)
{
    ViewportPayload payload;
    payload.layoutName = layoutName;
    return payload;
}

// A single tab whose page is the named record. nestedTarget later reads that page back as the
// content of tab 0.
TabbedPayload tabsOf (const juce::String& layoutName)
{
    TabbedPayload payload;
    payload.tabs = { { 0xff404040, "Page", layoutName } };
    return payload;
}

// The component a nested record of each kind fills.
juce::Component* nestedTarget (juce::Component* entryChild)
{
    // A viewport entry fills its viewed component and a tabbed entry fills the content of its tab
    // 0, so the walk descends there. Any other kind, a sub-layout included, is filled in place. A
    // null entryChild fails both casts and comes back null, and the caller's ASSERT_NE stops on
    // it.
    if (auto* viewport = dynamic_cast<juce::Viewport*> (entryChild))
        return viewport->getViewedComponent();
    if (auto* tabs = dynamic_cast<juce::TabbedComponent*> (entryChild))
        return tabs->getTabContentComponent (0);
    return entryChild;
}

//==============================================================================
// Records that name themselves or each other. Every record holds one nesting entry
// "Into" and then a placement "After"; a refused record leaves its component empty.

struct CycleRow
{
    const char* name;
    // Record i names record (i + 1) % size by the entry kind in this list.
    std::vector<LayoutKind> nestingKinds;
    const char* spellingOfFirst; // how the last record names the first
};

// Records are stored as CYCLE0, CYCLE1 and so on but loaded and named as Cycle0, Cycle1, and the
// loads succeed, so names match without regard to case. A one-kind row makes Cycle0 name itself.
// The last row closes its cycle with the spelling CYCLE0 and expects the same refusal, so a
// differently spelled name still counts as the same record.
const CycleRow cycleRows[] = {
    { "RecordNamesItselfAsSubLayout", { LayoutKind::subLayout }, "Cycle0" },
    { "RecordNamesItselfAsViewportContent", { LayoutKind::viewport }, "Cycle0" },
    { "RecordNamesItselfAsTabPage", { LayoutKind::tabbed }, "Cycle0" },
    { "CycleThroughKinds7And9And10", { LayoutKind::subLayout, LayoutKind::viewport, LayoutKind::tabbed }, "Cycle0" },
    { "CycleWithAnotherSpelling", { LayoutKind::subLayout, LayoutKind::subLayout }, "CYCLE0" },
};

struct Cycles : LayoutFixture, ::testing::WithParamInterface<CycleRow>
{
};

TEST_P (Cycles, AreRefusedAndTheOuterRecordsGoOn)
{
    const auto& kinds = GetParam().nestingKinds;
    const auto size = (int) kinds.size();

    // Record index names the next record, Cycle(index + 1), except the last one, which names the
    // first by the row's spelling. With three kinds, Cycle0 names Cycle1, Cycle1 names Cycle2, and
    // Cycle2 names Cycle0.
    for (int index = 0; index < size; ++index)
    {
        const auto next = index + 1 < size ? "Cycle" + juce::String (index + 1) : juce::String (GetParam().spellingOfFirst);
        // The nesting entry is written before After, so the refused nest is met while entries
        // still follow it. That shows the loader carries on past a refusal rather than stopping
        // the record.
        ComponentLayoutWriter writer (200, 100);
        const LayoutPlace into { "Into", 0, 0, 100, 50 };
        switch (kinds[(size_t) index])
        {
            case LayoutKind::subLayout: writer.add (into, SubLayoutPayload { next }); break;
            case LayoutKind::viewport:  writer.add (into, viewportOf (next)); break;
            default:                    writer.add (into, tabsOf (next)); break;
        }
        writer.add ({ "After", 0, 60, 10, 10 });
        resources.addRecord ("CYCLE" + juce::String (index), writer);
    }

    // The load still returns true: a refused nest only leaves its component empty, and the records
    // around it go on.
    EXPECT_TRUE (load ("Cycle0"));

    // Each record of the cycle is applied once, and the first is refused where it comes round.
    juce::Component* level = &parent;
    for (int index = 0; index < size; ++index)
    {
        // The After placement at each level shows that this record of the cycle was applied on the
        // way down.
        ASSERT_NE (ResourceManager::findChildByName (level, "After"), nullptr) << "record " << index;
        // Step through Into to the component its nesting entry filled. For a viewport or a tab
        // page that is the inner component, not Into itself.
        level = nestedTarget (ResourceManager::findChildByName (level, "Into"));
        ASSERT_NE (level, nullptr) << "record " << index;
    }
    // After size steps the walk stands in the component the first record would fill a second time.
    // It has no children because that record was still being applied further out. For a one-record
    // cycle this is Into's target at level 0.
    EXPECT_EQ (level->getNumChildComponents(), 0);
    // Exactly one After per record. A larger count would mean some record of the cycle was applied
    // twice.
    EXPECT_EQ (countDescendantsNamed (parent, "After"), size);
}

INSTANTIATE_TEST_SUITE_P (Rows, Cycles, ::testing::ValuesIn (cycleRows), rowName);

TEST_F (LayoutFixture, NestingStopsEightRecordsBelowTheOutermost)
{
    // Level k names level k + 1 as a sub-layout, without a cycle.
    constexpr int levels = 12;
    for (int level = 0; level < levels; ++level)
    {
        ComponentLayoutWriter writer (100, 100);
        // Level k's Deeper names Level(k + 1), stored under the upper-case LEVEL(k + 1). Level 11
        // names Level12, which no record provides.
        writer.add ({ "Deeper", 0, 0, 50, 50 }, SubLayoutPayload { "Level" + juce::String (level + 1) });
        // A separate name per level lets the walk tell which records were applied. Overlapping
        // Deeper at 0,0 is harmless because only names are checked.
        writer.add ({ "Mark" + juce::String (level), 0, 0, 1, 1 });
        resources.addRecord ("LEVEL" + juce::String (level), writer);
    }

    // The load reports success even though the depth stop leaves a component empty.
    EXPECT_TRUE (load ("Level0"));

    // Levels 0..8 are applied; the "Deeper" child of level 8 stays empty.
    const juce::Component* level = &parent;
    // Nine records are applied, the outermost and eight nested below it: levels 0 to 8.
    for (int index = 0; index <= 8; ++index)
    {
        ASSERT_NE (ResourceManager::findChildByName (level, "Mark" + juce::String (index)), nullptr) << index;
        level = ResourceManager::findChildByName (level, "Deeper");
        ASSERT_NE (level, nullptr) << index;
    }
    // Level 8's Deeper stays empty although LEVEL9 exists, so the stop comes from the depth and
    // not from a missing record.
    EXPECT_EQ (level->getNumChildComponents(), 0);
}

TEST_F (LayoutFixture, ARecordMayBeNestedTwiceSideBySide)
{
    ComponentLayoutWriter page (50, 50);
    page.add ({ "Leaf", 0, 0, 5, 5 });
    resources.addRecord ("PAGE", page);
    // Page is applied into First and then into Second. Neither is being applied further out while
    // the other runs, so both are filled, and the Leaf count is 2.
    ComponentLayoutWriter writer (200, 100);
    writer.add ({ "First", 0, 0, 50, 50 }, SubLayoutPayload { "Page" });
    writer.add ({ "Second", 60, 0, 50, 50 }, SubLayoutPayload { "Page" });
    resources.addRecord ("TWICE", writer);

    ASSERT_TRUE (load ("Twice"));
    EXPECT_EQ (countDescendantsNamed (parent, "Leaf"), 2) << "only records being applied further out are refused";
}

//==============================================================================
// Entries whose bytes end early. The record holds the placement "Before", then the entry
// of the row, cut to its first `kept` bytes (or by -kept bytes from its end).

struct TruncationRow
{
    const char* name;
    std::function<void (ComponentLayoutWriter&)> writeEntry; // names its child "Cut"
    // A positive value keeps that many leading bytes of the entry. A negative one drops -kept
    // bytes from its end, so -1 removes only the entry's last byte.
    int kept;
    bool keyboardEntry = false; // code makes the keyboard "Cut" first, as it must for kind 15
};

template <typename Payload>
std::function<void (ComponentLayoutWriter&)> entryWith (Payload payload)
{
    // Each payload's entry places Cut at 1,2, size 30 by 40, the same header as the bare placement
    // rows, so only the payload bytes differ between rows.
    return [payload] (ComponentLayoutWriter& writer) { writer.add ({ "Cut", 1, 2, 30, 40 }, payload); };
}

TabbedPayload twoTabs()
{
    TabbedPayload payload;
    // Both tabs have empty layout names, so no nested record has to exist. The tabsWith rows reuse
    // the pair as a valid base.
    payload.tabs = { { 0xff000000, "A", "" }, { 0xff000000, "B", "" } };
    return payload;
}

// A placement carries no payload, so cuts on it land inside the entry header itself: its kind, its
// numbers or its name.
const auto placementEntry = [] (ComponentLayoutWriter& writer) { writer.add ({ "Cut", 1, 2, 30, 40 }); };

// Every cut must leave at least one byte and at least one byte fewer than the whole entry. The
// test asserts both bounds, so a row whose cut falls outside its entry stops there instead of
// passing without cutting anything.
const TruncationRow truncationRows[] = {
    { "KindOnly", placementEntry, 4 },
    { "HeaderCutInItsNumbers", placementEntry, 14 },
    { "NameWithoutItsEndByte", placementEntry, -1 },
    { "TextButtonWithoutItsText", entryWith (TextButtonPayload {}), -1 },
    { "SliderCutInADouble", entryWith (SliderPayload {}), 24 + 4 + 12 },
    { "LabelWithoutItsFontName", entryWith (LabelPayload {}), -3 },
    { "ComboBoxCutInItsItems", entryWith (ComboBoxPayload { false, 33, "", "one\ntwo", "", "" }), -6 },
    { "TabbedCutInItsLastTab", entryWith (twoTabs()), -1 },
    { "KeyboardCutInItsColours", entryWith (KeyboardPayload {}), -2, true },
    { "ImageWithoutItsName", entryWith (ImagePayload { "Picture" }), -8 },
    { "SubLayoutWithoutItsName", entryWith (SubLayoutPayload { "Page" }), -1 },
};

struct Truncation : LayoutFixture, ::testing::WithParamInterface<TruncationRow>
{
};

TEST_P (Truncation, LeavesTheEntryUnappliedAndFails)
{
    const auto& row = GetParam();
    // The keyboard row needs a code-made keyboard named Cut. Its key width is taken before loading
    // so the test can show the cut entry changed nothing on it.
    auto* keyboard = row.keyboardEntry ? &addKeyboard ("Cut") : nullptr;
    const auto keyWidth = keyboard != nullptr ? keyboard->getKeyWidth() : 0.0f;

    ComponentLayoutWriter writer (100, 100);
    writer.add ({ "Before", 0, 0, 10, 10 });
    // The writer appends, so the record's size before the entry is the offset where the entry's
    // bytes begin.
    const auto entryStart = writer.getRecord().getSize();
    row.writeEntry (writer);
    auto record = writer.getRecord();
    const auto entrySize = (int) (record.getSize() - entryStart);
    // With kept -2 and a 50-byte entry, 48 bytes are kept. A positive kept is used as given.
    const auto kept = row.kept >= 0 ? row.kept : entrySize + row.kept;
    ASSERT_GT (kept, 0);
    ASSERT_LT (kept, entrySize);
    // Shrinking the block drops the rest of the entry. Before stays whole, and the cut entry
    // becomes the record's last bytes.
    record.setSize (entryStart + (size_t) kept);
    resources.add ("COMPONENT", "CUT", record);

    // The load fails, yet Before, which precedes the cut, is applied.
    EXPECT_FALSE (load ("Cut"));
    if (keyboard != nullptr)
    {
        // Cut still comes before Before, so the failed entry neither moved the keyboard to the
        // front nor gave it bounds or a key width.
        EXPECT_EQ (getChildNames(), juce::StringArray ({ "Cut", "Before" })) << "the keyboard is not raised";
        EXPECT_EQ (keyboard->getBounds(), juce::Rectangle<int>());
        EXPECT_EQ (keyboard->getKeyWidth(), keyWidth);
    }
    else
    {
        EXPECT_EQ (getChildNames(), juce::StringArray ({ "Before" })) << "nothing is created";
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, Truncation, ::testing::ValuesIn (truncationRows), rowName);

TEST_F (LayoutFixture, ARecordShorterThanItsSizeFailsAndLeavesTheParentAlone)
{
    parent.setBounds (1, 2, 3, 4);
    auto record = ComponentLayoutWriter (640, 480).getRecord();
    // A bare 640 by 480 writer yields the eight-byte record that only sizes the parent. Cutting it
    // to 7 leaves the second number incomplete.
    record.setSize (7);
    resources.add ("COMPONENT", "SHORT", record);

    EXPECT_FALSE (load ("Short"));
    // The parent's bounds are untouched, so the size is applied only after both numbers are read
    // whole.
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST_F (LayoutFixture, ANameThatIsNoUtf8FailsTheEntry)
{
    ComponentLayoutWriter writer (100, 100);
    writer.add ({ "Before", 0, 0, 10, 10 });
    writer.add ({ "Bad#", 0, 0, 10, 10 });
    auto record = writer.getRecord();
    auto* bytes = static_cast<char*> (record.getData());
    *std::find (bytes, bytes + record.getSize(), '#') = (char) 0xf0; // a four-byte lead, then the end of the string
    resources.add ("COMPONENT", "BADNAME", record);

    EXPECT_FALSE (load ("BadName"));
    // Before is applied. The entry with the bad name creates nothing, and the load reports
    // failure.
    EXPECT_EQ (getChildNames(), juce::StringArray ({ "Before" }));
}

// Tab counts against the bytes that follow them.
struct TabCountRow
{
    const char* name;
    int count;
    int tabsWritten; // each takes 7 bytes: a colour, "T" and an empty layout name
    bool applies;
};

// Only CountMatchesTheTabs applies. With 7 bytes per tab, a count of 3 over two written tabs asks
// for 21 bytes where 14 remain, and the negative and extreme counts are refused before any tab is
// read.
const TabCountRow tabCountRows[] = {
    { "CountMatchesTheTabs", 2, 2, true },
    { "CountOf2To31", std::numeric_limits<int>::min(), 0, false },
    { "LargestCount", std::numeric_limits<int>::max(), 1, false },
    { "NegativeCount", -1, 1, false },
    { "OneMoreThanTheBytesCanHold", 3, 2, false },
};

struct TabCount : LayoutFixture, ::testing::WithParamInterface<TabCountRow>
{
};

TEST_P (TabCount, IsRefusedWhenTheBytesCannotHoldIt)
{
    const auto& row = GetParam();
    ComponentLayoutWriter writer (300, 200);
    // The entry is written field by field instead of with add, so the tab count can disagree with
    // the tabs that follow it.
    writer.writeHeader ((int) LayoutKind::tabbed, { "Tabs", 0, 0, 300, 200 });
    writer.writeInt (0);  // orientation
    writer.writeInt (24); // tab bar depth
    writer.writeInt (row.count);
    writer.writeInt (0);  // current tab
    for (int tab = 0; tab < row.tabsWritten; ++tab)
    {
        writer.writeColour (0xff000000);
        writer.writeString ("T");
        writer.writeString ({});
    }
    resources.addRecord ("TABS", writer);

    EXPECT_EQ (load ("Tabs"), row.applies);
    auto* tabs = find<juce::TabbedComponent> ("Tabs");
    if (row.applies)
    {
        ASSERT_NE (tabs, nullptr);
        EXPECT_EQ (tabs->getNumTabs(), row.count);
    }
    else
    {
        // A refused count leaves no TabbedComponent named Tabs, so nothing is created for the
        // entry.
        EXPECT_EQ (tabs, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, TabCount, ::testing::ValuesIn (tabCountRows), rowName);

//==============================================================================
// Values outside what JUCE takes. The code-made child "Target" keeps its settings; the
// label before the entry is applied, the placement after it is not.

struct ValueRow
{
    const char* name;
    std::function<juce::Component& (LayoutFixture&)> makeTarget;
    std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> writeEntry;
};

// The target's 0 to 10 range in steps of 0.5 differs from the entries' 21 to 108, so describe
// shows any field the loader touched.
juce::Component& makeSliderTarget (LayoutFixture& f)
{
    auto& slider = f.addChild<juce::Slider> ("Target");
    slider.setRange (0.0, 10.0, 0.5);
    return slider;
}

juce::Component& makeTabsTarget (LayoutFixture& f)
{
    // Tabs start on the left, so an orientation change would show in describe.
    return f.addChild<juce::TabbedComponent> ("Target", juce::TabbedButtonBar::TabsAtLeft);
}

juce::Component& makeKeyboardTarget (LayoutFixture& f)
{
    return f.addKeyboard ("Target");
}

juce::Component& makeViewportTarget (LayoutFixture& f)
{
    return f.addChild<juce::Viewport> ("Target");
}

// The range 21 to 108 is valid; each row breaks only the style, text box position or text box
// width it names.
std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> sliderWith (int style, int textBoxPosition, int textBoxWidth = 80)
{
    return [=] (ComponentLayoutWriter& writer, const LayoutPlace& where)
    {
        SliderPayload payload;
        payload.minimum = 21.0;
        payload.maximum = 108.0;
        payload.style = style;
        payload.textBoxPosition = textBoxPosition;
        payload.textBoxWidth = textBoxWidth;
        writer.add (where, payload);
    };
}

// Two valid tabs with a depth of 30 unless a row breaks it. Only orientation or depth is out of
// range.
std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> tabsWith (int orientation, int tabBarDepth = 30)
{
    return [=] (ComponentLayoutWriter& writer, const LayoutPlace& where)
    {
        auto payload = twoTabs();
        payload.orientation = orientation;
        payload.tabBarDepth = tabBarDepth;
        writer.add (where, payload);
    };
}

std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> viewportWith (int scrollbarThickness)
{
    return [=] (ComponentLayoutWriter& writer, const LayoutPlace& where)
    {
        ViewportPayload payload;
        payload.scrollbarThickness = scrollbarThickness;
        writer.add (where, payload);
    };
}

// The key range 21 to 108 is valid in the rows that test the width. The other rows keep a width of
// 23 and break only the range.
std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> keyboardWith (float keyWidth, int lowestKey, int highestKey)
{
    return [=] (ComponentLayoutWriter& writer, const LayoutPlace& where)
    {
        KeyboardPayload payload;
        payload.keyWidth = keyWidth;
        payload.lowestKey = lowestKey;
        payload.highestKey = highestKey;
        writer.add (where, payload);
    };
}

// TabBarDepthBeyondThePixelLimit uses -maxLayoutPixels - 1, so the depth is bounded on the
// negative side too. Each limit row lies just past the limit or at int's maximum.
const ValueRow valueRows[] = {
    { "SliderStyleMinusOne", makeSliderTarget, sliderWith (-1, 0) },
    { "SliderStyle13", makeSliderTarget, sliderWith (13, 0) },
    { "TextBoxPositionMinusOne", makeSliderTarget, sliderWith (0, -1) },
    { "TextBoxPosition5", makeSliderTarget, sliderWith (0, 5) },
    { "TabOrientationMinusOne", makeTabsTarget, tabsWith (-1) },
    { "TabOrientation4", makeTabsTarget, tabsWith (4) },
    { "KeyWidthZero", makeKeyboardTarget, keyboardWith (0.0f, 21, 108) },
    { "KeyWidthNegative", makeKeyboardTarget, keyboardWith (-23.0f, 21, 108) },
    { "KeyWidthNotANumber", makeKeyboardTarget, keyboardWith (std::nanf (""), 21, 108) },
    { "KeyWidthInfinite", makeKeyboardTarget, keyboardWith (std::numeric_limits<float>::infinity(), 21, 108) },
    { "LowestKeyBelowZero", makeKeyboardTarget, keyboardWith (23.0f, -1, 108) },
    { "HighestKeyAbove127", makeKeyboardTarget, keyboardWith (23.0f, 21, 128) },
    { "LowestKeyAboveHighest", makeKeyboardTarget, keyboardWith (23.0f, 60, 59) },
    { "TextBoxWiderThanThePixelLimit", makeSliderTarget, sliderWith (0, 1, maxLayoutPixels + 1) },
    { "TabBarDepthBeyondThePixelLimit", makeTabsTarget, tabsWith (0, -maxLayoutPixels - 1) },
    { "ScrollbarThickerThanThePixelLimit", makeViewportTarget, viewportWith (std::numeric_limits<int>::max()) },
    { "KeyWidthBeyondThePixelLimit", makeKeyboardTarget, keyboardWith (2.0f * (float) maxLayoutPixels, 21, 108) },
};

struct OutOfRange : LayoutFixture, ::testing::WithParamInterface<ValueRow>
{
};

// What the loader may change on each target.
juce::String describe (const juce::Component& target)
{
    // The fields the loader could touch on each target type are joined into one string, so one
    // comparison before and after covers them all. An unhandled type gives the empty string.
    if (auto* slider = dynamic_cast<const juce::Slider*> (&target))
        return juce::String ((int) slider->getSliderStyle()) + " " + juce::String ((int) slider->getTextBoxPosition()) + " "
             + juce::String (slider->getMinimum()) + " " + juce::String (slider->getMaximum());
    if (auto* tabs = dynamic_cast<const juce::TabbedComponent*> (&target))
        return juce::String ((int) tabs->getOrientation()) + " " + juce::String (tabs->getNumTabs());
    if (auto* viewport = dynamic_cast<const juce::Viewport*> (&target))
        return juce::String (viewport->getScrollBarThickness());
    if (auto* keyboard = dynamic_cast<const juce::MidiKeyboardComponent*> (&target))
        return juce::String (keyboard->getKeyWidth()) + " " + juce::String (keyboard->getRangeStart()) + " "
             + juce::String (keyboard->getRangeEnd());
    return {};
}

TEST_P (OutOfRange, StopsWithFalseBeforeJuceSeesTheValue)
{
    const auto& row = GetParam();
    auto& target = row.makeTarget (*this);
    // Bounds of 1,1,1,1 differ from the entry's 0,0,200,90, so a place applied before the value
    // check would show.
    target.setBounds (1, 1, 1, 1);
    const auto before = describe (target);

    ComponentLayoutWriter writer (300, 200);
    writer.add ({ "Before", 0, 0, 10, 10 });
    row.writeEntry (writer, { "Target", 0, 0, 200, 90 });
    writer.add ({ "After", 0, 0, 10, 10 });
    resources.addRecord ("VALUES", writer);

    // Before exists and After does not, so the load stopped at the bad entry itself. The unchanged
    // describe string and bounds show that none of the entry reached the target.
    EXPECT_FALSE (load ("Values"));
    EXPECT_NE (find ("Before"), nullptr);
    EXPECT_EQ (find ("After"), nullptr);
    EXPECT_EQ (describe (target), before);
    EXPECT_EQ (target.getBounds(), juce::Rectangle<int> (1, 1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P (Rows, OutOfRange, ::testing::ValuesIn (valueRows), rowName);

// Positions and sizes: beyond the pixel limit JUCE's sums of them overflow.
struct PlaceRow
{
    const char* name;
    int x, y, width, height;
    bool applies;
};

constexpr int limit = maxLayoutPixels;

// AllAtTheLimit applies while one past the limit in any field fails, so the limit itself is
// accepted. WidthBeyond uses int's maximum.
const PlaceRow placeRows[] = {
    { "AllAtTheLimit", limit, limit, limit, limit, true },
    { "AllAtTheNegativeLimit", -limit, -limit, -limit, -limit, true }, // JUCE takes a negative size as 0
    { "XBeyond", limit + 1, 0, 10, 10, false },
    { "YBeyond", 0, -limit - 1, 10, 10, false },
    { "WidthBeyond", 0, 0, std::numeric_limits<int>::max(), 10, false },
    { "HeightBeyond", 0, 0, 10, limit + 1, false },
};

struct PixelLimit : LayoutFixture, ::testing::WithParamInterface<PlaceRow>
{
};

TEST_P (PixelLimit, BoundsAnEntrysPlace)
{
    const auto& row = GetParam();
    ComponentLayoutWriter writer (100, 100);
    writer.add ({ "Before", 0, 0, 10, 10 });
    writer.add ({ "Target", row.x, row.y, row.width, row.height });
    writer.add ({ "After", 0, 0, 10, 10 });
    resources.addRecord ("PLACES", writer);

    EXPECT_EQ (load ("Places"), row.applies);
    if (row.applies)
    {
        EXPECT_EQ (getChildNames(), juce::StringArray ({ "Before", "Target", "After" }));
        // Only the position is compared, because the negative-limit row's sizes become 0 in JUCE.
        EXPECT_EQ (find ("Target")->getPosition(), juce::Point<int> (row.x, row.y));
    }
    else
    {
        EXPECT_EQ (getChildNames(), juce::StringArray ({ "Before" }));
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, PixelLimit, ::testing::ValuesIn (placeRows), rowName);

TEST_F (LayoutFixture, ARecordSizeBeyondThePixelLimitLeavesTheParentAlone)
{
    parent.setBounds (1, 2, 3, 4);
    // HUGE is 10 wide, but its height alone is one past the limit.
    resources.addRecord ("HUGE", ComponentLayoutWriter (10, maxLayoutPixels + 1));
    resources.addRecord ("LARGEST", ComponentLayoutWriter (maxLayoutPixels, maxLayoutPixels));

    EXPECT_FALSE (load ("Huge"));
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    // LARGEST, exactly at the limit in both directions, loads after HUGE left the parent at
    // 1,2,3,4.
    EXPECT_TRUE (load ("Largest"));
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (0, 0, maxLayoutPixels, maxLayoutPixels));
}

//==============================================================================

TEST_F (LayoutFixture, AKeyboardEntryWithoutAKeyboardFailsAndCreatesNothing)
{
    ComponentLayoutWriter writer (300, 200);
    writer.add ({ "Before", 0, 0, 10, 10 });
    writer.add ({ "Keyboard", 0, 100, 300, 90 }, KeyboardPayload {});
    writer.add ({ "After", 0, 0, 10, 10 });
    resources.addRecord ("NOKEYBOARD", writer);

    // Without a code-made keyboard the keyboard entry fails. No child named Keyboard is created,
    // and After is never reached.
    EXPECT_FALSE (load ("NoKeyboard"));
    EXPECT_EQ (getChildNames(), juce::StringArray ({ "Before" }));
}

TEST_F (LayoutFixture, AReservedEntryPlacesNothing)
{
    auto& reserved = addChild<juce::Label> ("Reserved");
    reserved.setBounds (1, 2, 3, 4);
    addChild<juce::Component> ("Above");

    ComponentLayoutWriter writer (300, 200);
    // The header's focus order of 5 is not applied; Reserved keeps bounds 1,2,3,4 and an order of
    // 0.
    writer.writeHeader ((int) LayoutKind::reserved, { "Reserved", 10, 20, 30, 40, 5 });
    // No child named Missing exists, and the reserved entry does not make one.
    writer.writeHeader ((int) LayoutKind::reserved, { "Missing", 10, 20, 30, 40 });
    writer.add ({ "After", 0, 0, 10, 10 });
    resources.addRecord ("RESERVED", writer);

    EXPECT_TRUE (load ("Reserved"));
    // The order is unchanged: Reserved is neither raised nor moved, and After is added on top.
    EXPECT_EQ (getChildNames(), juce::StringArray ({ "Reserved", "Above", "After" }));
    EXPECT_EQ (reserved.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (reserved.getExplicitFocusOrder(), 0);
}

} // namespace
