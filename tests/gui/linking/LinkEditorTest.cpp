// The link editor in a windowless test panel: dragging links, cutting them, the menu, the
// rename editor, the highlight of a resting mouse and the fading overlay.

#include "gui/linking/ParameterLinkEditor.h"

#include "LinkTestRig.h"
#include "NamedRows.h"
#include "ReviewPictures.h"
#include "WidgetProbes.h"

#include <string>

namespace
{

// Records the menus and drag labels instead of opening windows.
struct RecordingPopups final : ParameterLinkEditor::Popups
{
    // Keeps the menu and its callback instead of opening a window; choose() in the fixture calls
    // the callback later, as a user's pick would.
    void showMenu (const juce::PopupMenu& menu, std::function<void (int)> onResult) override
    {
        shown->menu = menu;
        shown->onResult = std::move (onResult);
    }
    // Counts the drag labels shown and keeps the width of the last one.
    void showDragLabel (juce::Component& label) override
    {
        ++shown->labels;
        shown->labelSize = label.getBounds().getWidth();
    }

    // Shared, so the fixture can still read the log after ownership of the RecordingPopups passes
    // to the editor, and after that editor is deleted.
    struct Log
    {
        juce::PopupMenu menu;
        std::function<void (int)> onResult;
        int labels = 0;
        int labelSize = 0;
    };
    std::shared_ptr<Log> shown = std::make_shared<Log>();
};

// "text" per entry: "-" for a separator, "text>" for a sub-menu, a "(off)" suffix when disabled.
std::vector<std::string> describe (const juce::PopupMenu& menu)
{
    std::vector<std::string> entries;
    // The true argument makes the iterator enter sub-menus, so a sub-menu's items follow its
    // "text>" entry, as the menu rows expect: "Copy Parameter>" and then "Value=5".
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            entries.push_back ("-");
        else if (item.subMenu != nullptr)
            entries.push_back (item.text.toStdString() + ">");
        else
            entries.push_back (item.text.toStdString() + "=" + std::to_string (item.itemID) + (item.isEnabled ? "" : "(off)"));
    }
    return entries;
}

struct TestPanel final : juce::Component
{
    // The overlay is painted after the children, so the link lines lie above the child component.
    // The null check covers the tests that delete the editor while the panel lives on.
    void paintOverChildren (juce::Graphics& g) override
    {
        if (editor != nullptr)
            editor->paintOverlay (g);
    }
    ParameterLinkEditor* editor = nullptr;
};

// Items: cutoffs 1, 2, 3 side by side; a column 11..14 under the first and 15 beside it;
// MAKRO 80 (renamable); two "Device" groups {21, 22} and {31, 32} without single items.
class EditorTest : public LinkTest
{
protected:
    EditorTest()
    {
        panel.setBounds (0, 0, 400, 300);
        panel.addAndMakeVisible (child);
        // The child covers x 100 to 300 and y 0 to 50, over cutoffs 2 and 3, so events can reach
        // the editor through a component that lies on top of an item.
        child.setBounds (100, 0, 200, 50);
        editor = std::make_unique<ParameterLinkEditor> (panel, manager, juce::Image());
        panel.editor = editor.get();
        // The editor takes ownership of the popups, while the fixture keeps only the shared log.
        auto popupsOwned = std::make_unique<RecordingPopups>();
        popups = popupsOwned->shown;
        editor->setPopups (std::move (popupsOwned));

        // Cutoffs 1 to 3 sit at x 10, 110 and 210 and are 40 x 20, so their centres are (30, 20),
        // (130, 20) and (230, 20): cutoff1, cutoff2 and cutoff3.
        for (const auto index : { 1, 2, 3 })
            addSingle (index, { 10 + 100 * (index - 1), 10, 40, 20 });
        // Items 11 to 14 are at y 60, 90, 120 and 150, with centres (30, 70), (30, 100), (30, 130)
        // and (30, 160). Item 15 beside them has its centre at (130, 70).
        for (const auto index : { 11, 12, 13, 14 })
            addSingle (index, { 10, 60 + 30 * (index - 11), 40, 20 });
        addSingle (15, { 110, 60, 40, 20 });
        // The only item added with this flag set to true; in the menu rows, only this item offers
        // Rename.
        editor->addParameterItem ({ 300, 60, 60, 20 }, "MAKRO 1", 80, juce::Colours::white, true,
                                  std::make_unique<ParameterSet> (clipboard, manager, 80));
        editor->addGroupItem (groupA, "Device", { 21, 22 }, std::make_unique<ParameterSet> (clipboard, manager, "Device", std::vector<int> { 21, 22 }));
        editor->addGroupItem (groupB, "Device", { 31, 32 }, std::make_unique<ParameterSet> (clipboard, manager, "Device", std::vector<int> { 31, 32 }));
        editor->setColumns ({ 11, 12, 13, 14 });
    }

    // Deleting the editor first lets dispatchPending run after it is gone, while the panel, the
    // clipboard and the manager still exist.
    ~EditorTest() override
    {
        editor.reset();
        dispatchPending();
    }

    void addSingle (int index, juce::Rectangle<int> bounds)
    {
        editor->addParameterItem (bounds, "P" + juce::String (index), index, juce::Colours::orange, false,
                                  std::make_unique<ParameterSet> (clipboard, manager, index));
    }

    static juce::Point<float> centreOf (juce::Rectangle<int> bounds) { return bounds.getCentre().toFloat(); }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods = {}, juce::Point<float> downAt = {}, bool dragged = false)
    {
        return makeMouseEvent (panel, at, mods, downAt, dragged);
    }

    // The press is at `from`, each point of `path` is a drag, and the release comes at the last
    // point with no buttons held. `path` must not be empty, since its last element is read.
    void dragFromTo (juce::Point<float> from, std::initializer_list<juce::Point<float>> path)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        editor->mouseDown (event (from, left, from));
        for (const auto& at : path)
            editor->mouseDrag (event (at, left, from, true));
        editor->mouseUp (event (*(path.end() - 1), {}, from, true));
    }

    void rightClick (juce::Point<float> at)
    {
        // JUCE counts a press as a popup-menu click by popupMenuClickModifier; the menu is
        // recorded at the press, so no release is sent.
        editor->mouseDown (event (at, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier), at));
    }

    void choose (int id)
    {
        ASSERT_TRUE (popups->onResult != nullptr) << "no menu open";
        // The callback is taken out and cleared before it runs, so a callback that opens another
        // menu can store its own, and a second choose without a new menu fails the assertion.
        auto onResult = std::move (popups->onResult);
        popups->onResult = nullptr;
        onResult (id);
    }

    juce::Image overlay()
    {
        // Paints only the overlay, with no panel or children under it, into an image the size of
        // the panel.
        return paintImage (panel.getWidth(), panel.getHeight(), [&] (juce::Graphics& g) { editor->paintOverlay (g); });
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TestPanel panel;
    juce::Component child;
    NamedDataBlock clipboard;
    std::unique_ptr<ParameterLinkEditor> editor;
    std::shared_ptr<RecordingPopups::Log> popups;
    // The same bounds as the group items, with centres (50, 240) and (150, 240).
    const juce::Rectangle<int> groupA { 10, 220, 80, 40 }, groupB { 110, 220, 80, 40 };
    const juce::Point<float> cutoff1 { 30, 20 }, cutoff2 { 130, 20 }, cutoff3 { 230, 20 };
};

//==============================================================================
struct SegmentRow
{
    const char* name;
    juce::Point<float> p, a, b;
    float expected;
};

// Worked distances: (103, 4) lies beyond the end (100, 0), so sqrt(3² + 4²) = 5. (0, 10) is
// nearest to (5, 5) on the diagonal, giving sqrt(50) = 7.0710678. A segment of zero length
// measures to its single point.
const SegmentRow segmentRows[] = {
    { "AcrossTheMiddle", { 50, 4 }, { 0, 0 }, { 100, 0 }, 4.0f },
    { "BeyondTheEndIsToTheEnd", { 103, 4 }, { 0, 0 }, { 100, 0 }, 5.0f },
    { "BeforeTheStartIsToTheStart", { -3, -4 }, { 0, 0 }, { 100, 0 }, 5.0f },
    { "Slanted", { 0, 10 }, { 0, 0 }, { 10, 10 }, 7.0710678f },
    { "APointSegment", { 3, 4 }, { 0, 0 }, { 0, 0 }, 5.0f },
};

struct SegmentDistance : ::testing::TestWithParam<SegmentRow>
{
};

TEST_P (SegmentDistance, IsToTheNearestPointOfTheSegment)
{
    const auto& row = GetParam();
    EXPECT_NEAR (ParameterLinkEditor::distanceToSegment (row.p, row.a, row.b), row.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P (Rows, SegmentDistance, ::testing::ValuesIn (segmentRows), rowName);

TEST (HighlightClosure, TakesEverythingLinkedTransitivelyAndNothingElse)
{
    // The chain 1-2, 2-3, 3-4 is listed out of order, so reaching 1 from 4 needs more than one
    // pass over the links. A start without links gives only itself, and an empty start gives an
    // empty set.
    const std::vector<std::pair<int, int>> links { { 1, 2 }, { 5, 6 }, { 3, 4 }, { 2, 3 }, { 7, 8 } };
    EXPECT_EQ (ParameterLinkEditor::closureOf ({ 4 }, links), (std::set<int> { 1, 2, 3, 4 }));
    EXPECT_EQ (ParameterLinkEditor::closureOf ({ 5, 6 }, links), (std::set<int> { 5, 6 }));
    EXPECT_EQ (ParameterLinkEditor::closureOf ({ 9 }, links), (std::set<int> { 9 }));
    EXPECT_TRUE (ParameterLinkEditor::closureOf ({}, links).empty());
}

TEST (DropCompatibility, NeedsAnotherItemOfAsManyParameters)
{
    LinkItem single, otherSingle, group, otherGroup, biggerGroup;
    single.indices = { 1 };
    otherSingle.indices = { 2 };
    group.indices = { 3, 4 };
    group.isGroup = otherGroup.isGroup = biggerGroup.isGroup = true;
    otherGroup.indices = { 5, 6 };
    biggerGroup.indices = { 7, 8, 9 };

    // A drop needs a different item with the same number of parameters: single onto single, or
    // group onto group of equal size. The same item, nothing, a single and a larger group all
    // refuse.
    EXPECT_TRUE (ParameterLinkEditor::canDrop (single, &otherSingle));
    EXPECT_TRUE (ParameterLinkEditor::canDrop (group, &otherGroup));
    EXPECT_FALSE (ParameterLinkEditor::canDrop (single, &single));
    EXPECT_FALSE (ParameterLinkEditor::canDrop (single, nullptr));
    EXPECT_FALSE (ParameterLinkEditor::canDrop (group, &single));
    EXPECT_FALSE (ParameterLinkEditor::canDrop (group, &biggerGroup));
}

//==============================================================================
TEST_F (EditorTest, DraggingOneSingleOntoAnotherLinksThemAndTheBandSnapsOnlyOverACompatibleItem)
{
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    editor->mouseDown (event (cutoff1, left, cutoff1));
    // (80, 100) lies over no item, so the label is shown but the drop is not valid.
    editor->mouseDrag (event ({ 80, 100 }, left, cutoff1, true));

    ASSERT_TRUE (editor->isDragging());
    EXPECT_EQ (popups->labels, 1);
    EXPECT_EQ (popups->labelSize, LinkItem::labelWidth);
    EXPECT_FALSE (editor->isDropValid());
    auto image = overlay();
    // The band from (30, 20) to (80, 100) is one pixel thin: 2 pixels beside it is clear.
    EXPECT_GT (image.getPixelAt (55, 60).getAlpha(), 0xc0);
    EXPECT_EQ (image.getPixelAt (58, 60).getAlpha(), 0);

    editor->mouseDrag (event (centreOf (groupA) + juce::Point<float> (3, 3), left, cutoff1, true));
    EXPECT_FALSE (editor->isDropValid()) << "a group takes no single";

    // Over cutoff 2 (through the child above it): the band ends at its centre, 5 pixels thick.
    editor->mouseDrag (makeMouseEvent (child, { 32, 17 }, left, cutoff1 - juce::Point<float> (100, 0), true));
    EXPECT_TRUE (editor->isDropValid());
    image = overlay();
    EXPECT_TRUE (pixelIs (image, 80, 18, 0xff555555));
    EXPECT_TRUE (pixelIs (image, 80, 21, 0xff555555));
    // (230, 12) lies inside cutoff 3 and (20, 250) inside the first group.
    EXPECT_TRUE (pixelIs (image, 230, 12, 0x80555555)) << "every single item is a drop target";
    EXPECT_TRUE (pixelIs (image, 20, 250, 0x00000000)) << "groups are not";

    editor->mouseUp (makeMouseEvent (child, { 32, 17 }, {}, cutoff1 - juce::Point<float> (100, 0), true));
    EXPECT_FALSE (editor->isDragging());
    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 1, 2 } }));
}

struct DropRow
{
    const char* name;
    bool fromGroup;
    juce::Point<float> dropAt;
    std::vector<std::pair<int, int>> links;
};

// (150, 240) is the second group's centre and (30, 20) is cutoff 1. (390, 290) lies in the panel
// but on no item, and (32, 22) lies in cutoff 1, where the drag began.
const DropRow dropRows[] = {
    { "DeviceOntoDeviceLinksPairwise", true, { 150, 240 }, { { 21, 31 }, { 22, 32 } } },
    { "GroupOntoSingleLinksNothing", true, { 30, 20 }, {} },
    { "SingleOntoGroupLinksNothing", false, { 150, 240 }, {} },
    { "DropOutsideLinksNothing", false, { 390, 290 }, {} },
    { "DropOnItselfLinksNothing", false, { 32, 22 }, {} },
};

struct Drop : EditorTest, ::testing::WithParamInterface<DropRow>
{
};

TEST_P (Drop, LinksOnlyItemsOfAsManyParameters)
{
    const auto& row = GetParam();
    // Each drag first passes (200, 150), over no item, before it ends at the drop point.
    dragFromTo (row.fromGroup ? centreOf (groupA) : cutoff1, { { 200, 150 }, row.dropAt });
    EXPECT_EQ (manager.getConnections(), row.links);
    EXPECT_FALSE (editor->isDragging());
}

INSTANTIATE_TEST_SUITE_P (Rows, Drop, ::testing::ValuesIn (dropRows), rowName);

//==============================================================================
struct MenuRow
{
    const char* name;
    juce::Point<float> at;
    std::vector<std::string> entries;
};

// The points are the centres of item 11 in the column, item 15, the macro and the first group.
// Paste is disabled in every row because nothing has been copied yet.
const MenuRow menuRows[] = {
    { "SingleInAColumn", { 30, 70 },
      { "Link Column=1", "Free Column=2", "-", "Free Parameter=3(off)", "-", "Copy Parameter>", "Value=5", "Corona=6", "Value + Corona=7",
        "Paste Parameter=8(off)" } },
    { "SingleOutsideColumns", { 130, 70 },
      { "Free Parameter=3", "-", "Copy Parameter>", "Value=5", "Corona=6", "Value + Corona=7", "Paste Parameter=8(off)" } },
    { "RenamableSingle", { 330, 70 },
      { "Free Parameter=3(off)", "-", "Rename=4", "-", "Copy Parameter>", "Value=5", "Corona=6", "Value + Corona=7", "Paste Parameter=8(off)" } },
    { "GroupGetsPlurals", { 50, 240 },
      { "Free Parameter Group=3(off)", "-", "Copy Parameters>", "Value=5", "Corona=6", "Value + Corona=7", "Paste Parameters=8(off)" } },
};

struct Menu : EditorTest, ::testing::WithParamInterface<MenuRow>
{
};

TEST_P (Menu, ShowsTheEntriesOfTheItemEnabledWhenTheyApply)
{
    const auto& row = GetParam();
    // The link 14-15 enables "Free Column" for the column and "Free Parameter" for item 15, but
    // not for item 11.
    manager.link (14, 15); // the column has a link, 11 has none, 15 has

    rightClick (row.at);
    EXPECT_EQ (describe (popups->menu), row.entries);
}

INSTANTIATE_TEST_SUITE_P (Rows, Menu, ::testing::ValuesIn (menuRows), rowName);

TEST_F (EditorTest, MenuEnablesFreeingAndPastingWhenThereIsSomethingToFreeOrPaste)
{
    // A link on item 11 enables its "Free Parameter" entry, the fourth one, and copying the values
    // of item 1 fills the clipboard, so paste is enabled.
    manager.link (11, 2);
    ParameterSet (clipboard, manager, 1).copy (ParameterSet::values);

    rightClick ({ 30, 70 });
    const auto entries = describe (popups->menu);
    EXPECT_EQ (entries[3], "Free Parameter=3");
    EXPECT_EQ (entries.back(), "Paste Parameter=8");
}

TEST_F (EditorTest, LinkColumnChainsFourItemsWithThreeLinks)
{
    // The menu is opened on the second item of the column, yet the chain runs through the whole
    // column in its order.
    rightClick ({ 30, 100 });
    choose (ParameterLinkEditor::linkColumnId);
    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 11, 12 }, { 12, 13 }, { 13, 14 } }));
}

TEST_F (EditorTest, FreeColumnFreesAlsoTheLinksThatLeaveTheColumn)
{
    manager.link (11, 12);
    manager.link (14, 15);
    // 14-15 and 13-1 leave the column and are freed with it; 2-3 lies outside it and stays.
    manager.link (13, 1);
    manager.link (2, 3);
    editor->refreshConnections();

    rightClick ({ 30, 70 });
    choose (ParameterLinkEditor::freeColumnId);
    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 2, 3 } }));
}

TEST_F (EditorTest, FreeParameterGroupFreesEveryMember)
{
    manager.link (21, 31);
    // Both links that touch a member of the first group go, whichever end the member is on.
    manager.link (22, 1);
    manager.link (2, 3);

    rightClick ({ 50, 240 });
    choose (ParameterLinkEditor::freeParameterId);
    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 2, 3 } }));
}

TEST_F (EditorTest, CopyAndPasteThroughTheMenu)
{
    addController (1, 0.3f);
    addController (2, 0.7f);

    rightClick (cutoff1);
    choose (ParameterLinkEditor::copyBothId);
    EXPECT_EQ (clipboard.name, "SingleParameter_B");
    rightClick (cutoff2);
    // Pasting onto cutoff 2 gives it the value copied from cutoff 1, 0.3.
    choose (ParameterLinkEditor::pasteId);
    EXPECT_FLOAT_EQ (processor.getParameterValue (2), 0.3f);
}

//==============================================================================
juce::TextEditor* findTextEditor (juce::Component& parent)
{
    // Searches depth first and returns the first text editor found.
    for (auto* child : parent.getChildren())
    {
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;
        if (auto* found = findTextEditor (*child))
            return found;
    }
    return nullptr;
}

int countBlackPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    auto count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0x80 && image.getPixelAt (x, y).getBrightness() < 0.2f ? 1 : 0;
    return count;
}

TEST_F (EditorTest, ARenamedMacroShowsInTheOverlayAndAnEmptyNameRemovesIt)
{
    const juce::Rectangle<int> macro { 300, 60, 60, 20 };
    const auto rename = [&] (const juce::String& text) {
        rightClick (centreOf (macro));
        choose (ParameterLinkEditor::renameId);
        auto* textEditor = findTextEditor (panel);
        ASSERT_NE (textEditor, nullptr);
        // Items are kept in the order added: 1 to 3, then 11 to 14, then 15, so the macro is at
        // index 8.
        EXPECT_EQ (editor->getRenamingItem(), editor->getItems()[8].get());
        // The text editor fills a parent placed exactly over the macro item.
        EXPECT_EQ (textEditor->getBounds(), juce::Rectangle<int> (0, 0, 60, 20));
        EXPECT_EQ (textEditor->getParentComponent()->getBounds(), macro);
        textEditor->setText (text);
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPending();
        EXPECT_EQ (findTextEditor (panel), nullptr);
        EXPECT_EQ (editor->getRenamingItem(), nullptr);
    };

    rename ("Bass Sweep");
    EXPECT_EQ (manager.getLinkName (80), "Bass Sweep");
    // More than 20 dark pixels in the macro's area show its name was drawn; an empty name leaves
    // none.
    EXPECT_GT (countBlackPixels (overlay(), macro), 20);

    rename ("");
    EXPECT_EQ (manager.getLinkName (80), "");
    EXPECT_EQ (countBlackPixels (overlay(), macro), 0);
}

TEST_F (EditorTest, TheRenameEditorTakesOnlyNameCharacters)
{
    manager.setLinkName (80, "Old");
    rightClick ({ 330, 70 });
    choose (ParameterLinkEditor::renameId);
    auto* textEditor = findTextEditor (panel);
    ASSERT_NE (textEditor, nullptr);
    EXPECT_EQ (textEditor->getText(), "Old");

    textEditor->setText ({});
    // Only letters, digits, underscores and spaces get through: "-", "/" and "!" are dropped.
    textEditor->insertTextAtCaret ("A-b/c_1 2!");
    EXPECT_EQ (textEditor->getText(), "Abc_1 2");
}

// Deleting the editor while its menu or rename editor is open: nothing reaches it later.
TEST_F (EditorTest, NeitherMenuNorRenameEditorReachADeletedEditor)
{
    rightClick ({ 30, 70 });
    // The first menu's callback is kept aside before the second right click replaces the recorded
    // menu.
    auto onResult = std::move (popups->onResult);
    rightClick ({ 330, 70 });
    choose (ParameterLinkEditor::renameId);
    ASSERT_NE (findTextEditor (panel), nullptr);

    editor.reset();
    // Cleared so the panel no longer paints through the deleted editor.
    panel.editor = nullptr;

    EXPECT_EQ (findTextEditor (panel), nullptr) << "the rename editor outlived the link editor";
    // The stale callback must do nothing, so no link appears.
    onResult (ParameterLinkEditor::linkColumnId);
    dispatchPending();
    EXPECT_TRUE (manager.getConnections().empty());
}

//==============================================================================
TEST_F (EditorTest, InLinkModeARestingMouseHighlightsTheWholeGroup)
{
    editor->setLinkMode (true);
    manager.link (1, 2);
    manager.link (2, 3);
    manager.link (14, 15);
    editor->refreshConnections();

    struct Rest
    {
        const char* name;
        juce::Point<float> at;
        std::set<int> highlight;
    };
    // (80, 23) lies 3 pixels below the line from cutoff 1 to cutoff 2. A group item and empty
    // space highlight nothing.
    const Rest rests[] = {
        { "OnAnItem", cutoff3, { 1, 2, 3 } },
        { "NearALine", { 80, 23 }, { 1, 2, 3 } },
        { "OnAGroupItem", { 50, 240 }, {} },
        { "OnNothing", { 390, 290 }, {} },
    };

    for (const auto& rest : rests)
    {
        SCOPED_TRACE (rest.name);
        // Each move starts the rest timer and clears the highlight; calling timerCallback stands
        // in for the timer firing.
        editor->mouseMove (event (rest.at));
        EXPECT_TRUE (editor->isTimerRunning());
        EXPECT_EQ (editor->getTimerInterval(), ParameterLinkEditor::restInterval);
        EXPECT_TRUE (editor->getHighlight().empty());
        editor->timerCallback();
        EXPECT_EQ (editor->getHighlight(), rest.highlight);
    }

    editor->mouseMove (event (cutoff1));
    editor->timerCallback();
    const auto image = overlay();
    EXPECT_TRUE (pixelIs (image, 80, 20, 0xffffff00)) << "the highlighted line is yellow";
    // (80, 115) is the middle of the line from item 14 at (30, 160) to item 15 at (130, 70).
    EXPECT_TRUE (pixelIs (image, 80, 115, 0xfff5f5f5)) << "the other group's line is not";
    editor->mouseMove (event (cutoff1 + juce::Point<float> (1, 0)));
    EXPECT_TRUE (editor->getHighlight().empty()) << "moving clears it";
}

TEST_F (EditorTest, OutsideLinkModeNothingIsHighlighted)
{
    manager.link (1, 2);
    editor->refreshConnections();
    editor->mouseMove (event (cutoff1));
    EXPECT_FALSE (editor->isTimerRunning());
}

struct CutRow
{
    const char* name;
    bool linkMode;
    juce::Point<float> at;
    bool cut;
};

// The line from cutoff 1 to cutoff 2 runs along y = 20, so a click at a distance of 4 cuts it and
// one at 5 does not.
const CutRow cutRows[] = {
    { "ClickOnTheLine", true, { 80, 20 }, true },
    { "ClickFourPixelsAway", true, { 80, 24 }, true },
    { "ClickFivePixelsAway", true, { 80, 25 }, false },
    { "ClickOutsideLinkMode", false, { 80, 20 }, false },
};

struct Cut : EditorTest, ::testing::WithParamInterface<CutRow>
{
};

TEST_P (Cut, AClickWithinFivePixelsOfALineCutsItInLinkMode)
{
    const auto& row = GetParam();
    editor->setLinkMode (row.linkMode);
    manager.link (1, 2);
    manager.link (11, 12);
    editor->refreshConnections();

    editor->mouseDown (event (row.at, juce::ModifierKeys::leftButtonModifier, row.at));
    editor->mouseUp (event (row.at, {}, row.at));

    const std::vector<std::pair<int, int>> remaining = row.cut ? std::vector<std::pair<int, int>> { { 11, 12 } }
                                                               : std::vector<std::pair<int, int>> { { 1, 2 }, { 11, 12 } };
    EXPECT_EQ (manager.getConnections(), remaining);
}

INSTANTIATE_TEST_SUITE_P (Rows, Cut, ::testing::ValuesIn (cutRows), rowName);

// A link may join indices without single items (a group's members, or preset data): it has
// no line, so it is neither drawn nor hit, and the others still are.
TEST_F (EditorTest, LinksOfIndicesWithoutASingleItemAreSkipped)
{
    editor->setLinkMode (true);
    // Item 21 and items 31 and 32 have no single items, so only the link 2-3 has a line.
    manager.link (21, 1);
    manager.link (31, 32);
    manager.link (2, 3);
    editor->refreshConnections();

    const auto image = overlay();
    EXPECT_TRUE (pixelIs (image, 180, 20, 0xfff5f5f5));
    EXPECT_EQ (countOpaquePixels (image.getClippedImage ({ 0, 120, 400, 180 })), 0);

    editor->mouseDown (event ({ 30, 60 }, juce::ModifierKeys::leftButtonModifier, { 30, 60 }));
    EXPECT_EQ (manager.getConnections().size(), 3u);
    editor->mouseDown (event ({ 180, 22 }, juce::ModifierKeys::leftButtonModifier, { 180, 22 }));
    EXPECT_EQ (manager.getConnections(), (std::vector<std::pair<int, int>> { { 1, 21 }, { 31, 32 } }));
}

//==============================================================================
TEST_F (EditorTest, OutsideLinkModeTheOverlayShowsForADragAndFadesOutInTwentyFiveTicks)
{
    manager.link (1, 2);
    editor->refreshConnections();
    auto& fader = editor->getFader();
    const auto alphaOfLines = [&] { return panel.findColour (ParameterLinkEditor::linkColourId).getFloatAlpha(); };
    EXPECT_EQ (alphaOfLines(), 0.0f) << "hidden before";

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    editor->mouseDown (event (cutoff3, left, cutoff3));
    editor->mouseDrag (event ({ 200, 100 }, left, cutoff3, true));
    // During a drag the lines show at full alpha, and the fader stays idle until the release.
    EXPECT_EQ (alphaOfLines(), 1.0f);
    EXPECT_FALSE (fader.isTimerRunning()) << "no fading during the drag";
    EXPECT_TRUE (pixelIs (overlay(), 80, 20, 0xfff5f5f5));

    editor->mouseUp (event ({ 200, 100 }, {}, cutoff3, true));
    ASSERT_TRUE (fader.isTimerRunning());
    EXPECT_EQ (fader.getTimerInterval(), 20);
    // At 20 ms per tick, the fade lasts 25 ticks, 500 ms: after 24 some alpha is left, and the
    // 25th tick reaches 0 and stops the timer.
    for (int tick = 0; tick < 24; ++tick)
        fader.timerCallback();
    EXPECT_GT (alphaOfLines(), 0.0f);
    fader.timerCallback();
    EXPECT_EQ (alphaOfLines(), 0.0f);
    EXPECT_FALSE (fader.isTimerRunning());
    EXPECT_TRUE (isTransparent (overlay().getClippedImage ({ 50, 0, 60, 10 }))) << "the line is gone";
}

TEST_F (EditorTest, OutsideLinkModeTheOverlayShowsDuringAMenuAndFadesAfterIt)
{
    auto& fader = editor->getFader();
    rightClick (cutoff1);
    EXPECT_EQ (panel.findColour (ParameterLinkEditor::linkColourId).getFloatAlpha(), 1.0f);
    EXPECT_FALSE (fader.isTimerRunning());

    // Choosing ends the menu and starts the fade.
    choose (0);
    EXPECT_TRUE (fader.isTimerRunning());
}

TEST_F (EditorTest, InLinkModeTheOverlayStaysAtFullAlpha)
{
    editor->setLinkMode (true);
    auto& fader = editor->getFader();
    dragFromTo (cutoff1, { { 200, 100 } });
    rightClick (cutoff1);
    choose (0);

    EXPECT_FALSE (fader.isTimerRunning());
    EXPECT_EQ (panel.findColour (ParameterLinkEditor::linkColourId).getFloatAlpha(), 1.0f);

    // Leaving link mode hides the lines at once, without a fade.
    editor->setLinkMode (false);
    EXPECT_EQ (panel.findColour (ParameterLinkEditor::linkColourId).getFloatAlpha(), 0.0f);
}

//==============================================================================
// The overlay in link mode, as a musician sees it: on the left the cutoffs linked to the
// named macro, highlighted after the mouse rested on cutoff 1, and a chained column; on the
// right a drag from the column's second item snapped onto the item beside it.
TEST_F (EditorTest, ReviewPicture)
{
    editor->setLinkMode (true);
    manager.setLinkName (80, "MAKRO 1");
    manager.link (1, 2);
    manager.link (2, 80);
    manager.link (11, 12);
    manager.link (12, 13);
    editor->refreshConnections();

    // Twice the panel's width, so the two states can stand side by side.
    juce::Image picture (juce::Image::ARGB, 2 * panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g (picture);
    // Each state is drawn at its own left offset, clipped to the panel's size, over a dark fill
    // with grey item outlines, and then the overlay on top.
    const auto paintState = [&] (int left) {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (left, 0);
        g.reduceClipRegion (panel.getLocalBounds());
        g.fillAll (juce::Colour (0xff303030));
        for (const auto& item : editor->getItems())
        {
            g.setColour (juce::Colours::grey);
            g.drawRect (item->bounds);
        }
        editor->paintOverlay (g);
    };

    // The mouse rests on cutoff 1, and the timer firing highlights everything linked to it.
    editor->mouseMove (event (cutoff1));
    editor->timerCallback();
    paintState (0);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The drag starts in item 12 at (20, 100) and ends in item 15 at (130, 75). It is painted
    // before the release, while the band is still snapped.
    editor->mouseDown (event ({ 20, 100 }, left, { 20, 100 }));
    editor->mouseDrag (event ({ 130, 75 }, left, { 20, 100 }, true));
    paintState (panel.getWidth());
    editor->mouseUp (event ({ 130, 75 }, {}, { 20, 100 }, true));

    EXPECT_TRUE (writeReviewPicture (picture, "link-editor-overlay.png"));
}

} // namespace
