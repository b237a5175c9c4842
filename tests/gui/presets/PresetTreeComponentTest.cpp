// The preset browser without a window: its layout, which row is highlighted, what a click, a
// key or the star of a row does, the item menu, and renaming in place. Rows are driven by
// calling their handlers; menus are recorded so that a choice can come late.

#include "gui/widgets/CentredImage.h"
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"
#include "gui/lookandfeel/PresetManagerLookAndFeel.h"
#include "gui/resources/SharedResourceManager.h"
#include "gui/lookandfeel/ZARNLookAndFeel.h"

#include "BrowserFixture.h"
#include "NamedRows.h"
#include "ReviewPictures.h"

#include <fstream>

namespace
{

using FileItem = PresetManager::FileItem;
using FolderItem = PresetManager::DirectoryItem;

// Button and modifier flags, combined with "|" in the tables below, as in left | ctrl.
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;
const auto middle = juce::ModifierKeys::middleButtonModifier;
const auto ctrl = juce::ModifierKeys::ctrlModifier;
const auto shift = juce::ModifierKeys::shiftModifier;
const auto alt = juce::ModifierKeys::altModifier;

// Looks only at direct children and returns the first one whose component name matches, or
// nullptr.
juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

//==============================================================================
// Layout

TEST_F (BrowserFixture, StacksHeadersAsHighAsTheirImagesAroundASevenPixelDivider)
{
    // Header images 23 and 31 pixels high. The expected stack is: favourites header, favourites
    // tree, the 7-pixel divider, presets header, presets tree down to the browser's bottom.
    browser->setHeaderImages (juce::Image (juce::Image::ARGB, browserWidth, 23, true), juce::Image (juce::Image::ARGB, browserWidth, 31, true));

    const auto* favoriteHeader = childNamed (*browser, "FavoriteHeader");
    const auto* presetHeader = childNamed (*browser, "PresetHeader");
    ASSERT_NE (favoriteHeader, nullptr);
    ASSERT_NE (presetHeader, nullptr);
    const auto favoriteTree = browser->getFavoriteTree().getBounds();
    const auto divider = browser->getResizerBar().getBounds();
    const auto presetTree = browser->getPresetTree().getBounds();

    EXPECT_EQ (favoriteHeader->getBounds(), juce::Rectangle<int> (0, 0, browserWidth, 23));
    EXPECT_EQ (favoriteTree.getY(), 23);
    EXPECT_EQ (divider, juce::Rectangle<int> (0, favoriteTree.getBottom(), browserWidth, 7));
    EXPECT_EQ (presetHeader->getBounds(), juce::Rectangle<int> (0, divider.getBottom(), browserWidth, 31));
    EXPECT_EQ (presetTree.getY(), presetHeader->getBottom());
    EXPECT_EQ (presetTree.getBottom(), browserHeight);
    // The two trees split the remaining height, so with an odd remainder they differ by one pixel.
    EXPECT_LE (std::abs (favoriteTree.getHeight() - presetTree.getHeight()), 1) << "the trees share what is left";
}

// A drag of the divider by dragBy pixels and the tree heights expected afterwards. A value of -1
// leaves that height unchecked.
struct DividerRow
{
    const char* name;
    int dragBy;
    int favoriteTreeHeight, presetTreeHeight; // -1: whatever is left
};

// The third row expects the trees to start as equal halves of browserHeight less the 7-pixel
// divider, with a 30-pixel drag upward taking exactly 30 from the favourites. The first two rows
// drag far beyond the browser, so each is clamped to one pixel for the shrinking tree.
const DividerRow dividerRows[] = {
    { "DraggedFarUpLeavesOnePixelOfFavourites", -2000, 1, -1 },
    { "DraggedFarDownLeavesOnePixelOfPresets", 2000, -1, 1 },
    { "DraggedALittleMovesByThatMuch", -30, (BrowserFixture::browserHeight - 7) / 2 - 30, -1 },
};

struct BrowserDivider : BrowserFixture, ::testing::WithParamInterface<DividerRow>
{
};

TEST_P (BrowserDivider, NeverMakesATreeSmallerThanOnePixel)
{
    const auto& row = GetParam();
    auto& bar = browser->getResizerBar();
    // The press is three pixels into the bar, and the drag ends dragBy pixels below it, or above
    // it when dragBy is negative.
    const juce::Point<float> start { 10.0f, 3.0f }, end { 10.0f, 3.0f + (float) row.dragBy };
    bar.mouseDown (makeMouseEvent (bar, start, left, start, false));
    bar.mouseDrag (makeMouseEvent (bar, end, left, start, true));

    const auto favorites = browser->getFavoriteTree().getHeight(), presets = browser->getPresetTree().getHeight();
    // However far the drag went, the two trees and the divider still fill the browser's height
    // exactly.
    EXPECT_EQ (favorites + presets + 7, browserHeight);
    if (row.favoriteTreeHeight >= 0)
    {
        EXPECT_EQ (favorites, row.favoriteTreeHeight);
    }
    if (row.presetTreeHeight >= 0)
    {
        EXPECT_EQ (presets, row.presetTreeHeight);
    }
    EXPECT_EQ (browser->getResizerBar().getHeight(), 7);
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserDivider, ::testing::ValuesIn (dividerRows), rowName);

//==============================================================================
// Which row is highlighted

TEST_F (BrowserFixture, ExactlyTheCurrentRowIsSelectedInWhicheverTreeItLives)
{
    // Warm becomes a favourite so that it has a row in both trees.
    itemAt<FileItem> ("User Presets/Pads/Warm").setFavorite (true);
    deliverPendingMessages();

    click (rowAt ("User Presets/Mine"), left);
    deliverPendingMessages();
    EXPECT_EQ (selectedPaths(), juce::StringArray ("/PresetFiles/User Presets/Mine"));

    // The click lands in the favourites tree, and the preset tree must drop its selection of Mine.
    click (rowAt ("Favorites/Warm"), left);
    deliverPendingMessages();
    EXPECT_EQ (selectedPaths(), juce::StringArray ("/Favorites/Warm")) << "the preset tree let go";

    click (rowAt ("User Presets/Pads/Warm"), left);
    deliverPendingMessages();
    EXPECT_EQ (selectedPaths(), juce::StringArray ("/PresetFiles/User Presets/Pads/Warm")) << "the favourites tree let go";

    // The tree view selects a row clicked beside its name; only the current one stays.
    itemAt ("Factory Presets/Lead").setSelected (true, true);
    itemAt ("Favorites/Warm").setSelected (true, false);
    deliverPendingMessages();
    EXPECT_EQ (selectedPaths(), juce::StringArray ("/PresetFiles/User Presets/Pads/Warm"));
}

TEST_F (BrowserFixture, ANewBrowserRevealsTheCurrentPresetInsideClosedFolders)
{
    // Soft becomes current, then the browser is destroyed and Pads is closed while no browser
    // exists. The items survive the browser because the manager holds them.
    manager->selectPresetByPath ("/PresetFiles/User Presets/Pads/Deeper/Soft");
    deliverPendingMessages();
    browser.reset();
    itemAt ("User Presets/Pads").setOpen (false);

    // The new browser must open the closed folders on the way to the current preset, select it and
    // lay out its row.
    openBrowser();

    EXPECT_TRUE (itemAt ("User Presets/Pads/Deeper").isOpen());
    EXPECT_EQ (selectedPaths(), juce::StringArray ("/PresetFiles/User Presets/Pads/Deeper/Soft"));
    EXPECT_NE (itemAt ("User Presets/Pads/Deeper/Soft").getItemComponent(), nullptr) << "its row is laid out";
}

//==============================================================================
// Clicks on a row

struct RowClick
{
    const char* name;
    const char* path;
    juce::ModifierKeys mods;
    float dx, dy;
    const char* current; // after the click
    int loads;
    const char* saveTarget;
};

// A release 2,2 from the press still loads, while one moved 5 or 4 pixels along one axis loads
// nothing. Loading a user preset makes its folder the save target (Warm gives "Pads"), while a
// factory preset leaves it at "User Presets". A plain left click on a writable folder moves the
// save target and loads nothing.
const RowClick rowClicks[] = {
    { "PlainLeftClickLoadsAPreset", "User Presets/Mine", left, 0, 0, "/PresetFiles/User Presets/Mine", 1, "User Presets" },
    { "ShakyClickWithinTheDragThresholdStillLoads", "User Presets/Pads/Warm", left, 2, 2, "/PresetFiles/User Presets/Pads/Warm", 1, "Pads" },
    { "FactoryPresetLoads", "Factory Presets/Lead", left, 0, 0, "/PresetFiles/Factory Presets/Lead", 1, "User Presets" },
    { "ClickMovedPastTheDragThresholdLoadsNothing", "User Presets/Mine", left, 5, 0, "(none)", 0, "User Presets" },
    { "ClickOnAFactoryPresetMovedPastTheThresholdLoadsNothing", "Factory Presets/Lead", left, 0, -4, "(none)", 0, "User Presets" },
    { "ReleaseOfARightClickLoadsNothing", "User Presets/Mine", right, 0, 0, "(none)", 0, "User Presets" },
    { "CtrlClickLoadsNothing", "User Presets/Mine", left | ctrl, 0, 0, "(none)", 0, "User Presets" },
    { "MiddleClickLoadsNothing", "User Presets/Mine", middle, 0, 0, "(none)", 0, "User Presets" },
    { "ShiftClickLoadsNothing", "User Presets/Mine", left | shift, 0, 0, "(none)", 0, "User Presets" },
    { "LeftClickOnAWritableFolderMovesTheSaveTargetOnly", "User Presets/Pads/Deeper", left, 0, 0, "(none)", 0, "Deeper" },
    { "RightClickOnAWritableFolderLeavesTheSaveTarget", "User Presets/Pads/Deeper", right, 0, 0, "(none)", 0, "User Presets" },
    { "LeftClickOnAFactoryFolderLeavesTheSaveTarget", "Factory Presets/Bass", left, 0, 0, "(none)", 0, "User Presets" },
};

struct BrowserRowClick : BrowserFixture, ::testing::WithParamInterface<RowClick>
{
};

TEST_P (BrowserRowClick, OpensOnlyOnAPlainLeftClick)
{
    const auto& row = GetParam();
    click (rowAt (row.path), row.mods, row.dx, row.dy);
    deliverPendingMessages();

    // currentPath answers "(none)" when no preset is current, which is the string the table uses
    // for clicks that must not load.
    EXPECT_EQ (currentPath(), row.current);
    EXPECT_EQ (client.loads, row.loads);
    EXPECT_EQ (manager->getActiveUserFolder()->getUniqueName(), row.saveTarget);
    EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserRowClick, ::testing::ValuesIn (rowClicks), rowName);

TEST_F (BrowserFixture, TheFolderButtonOpensAndClosesItsFolderWithoutLoading)
{
    auto& folder = itemAt ("User Presets/Pads");
    auto& row = rowOf (folder);
    // A folder row's button is the folder button, not a star.
    ASSERT_NE (row.getButton(), nullptr);
    EXPECT_EQ (row.getButton()->getKind(), BrowserRow::ItemButton::folderButton);
    ASSERT_FALSE (folder.isOpen());

    row.getButton()->triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (folder.isOpen());
    EXPECT_NE (itemAt ("User Presets/Pads/Warm").getItemComponent(), nullptr) << "its rows are laid out";

    // The row is looked up again before the second click rather than reusing the reference taken
    // before the first.
    rowOf (folder).getButton()->triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (folder.isOpen());
    // Neither opening nor closing the folder loads a preset.
    EXPECT_EQ (client.loads, 0);
}

//==============================================================================
// The item menu

struct MenuRow
{
    const char* name;
    const char* path;
    juce::ModifierKeys mods;
    const char* entries; // "text" or "(text)" when disabled, joined by "|"; "" for no menu
};

// A ctrl-left click opens the same menu as a right click. A folder with items offers Delete only
// disabled, the top user folder offers only folder creation, and factory items open no menu at
// all.
const MenuRow menuRows[] = {
    { "UserPresetByRightClick", "User Presets/Mine", right, "Rename|Delete" },
    { "UserPresetByCtrlClick", "User Presets/Mine", left | ctrl, "Rename|Delete" },
    { "EmptyUserFolderCanBeDeleted", "User Presets/Empty", right, "Create new Folder|Rename|Delete" },
    { "UserFolderWithSubItemsCannotBeDeleted", "User Presets/Pads", right, "Create new Folder|Rename|(Delete)" },
    { "UserPresetsOnlyCreatesAFolder", "User Presets", right, "Create new Folder" },
    { "FactoryPresetHasNone", "Factory Presets/Lead", right, "" },
    { "FactoryFolderHasNone", "Factory Presets/Bass", right, "" },
    { "FactoryTopFolderHasNone", "Factory Presets", right, "" },
    { "PlainLeftClickOpensNone", "User Presets/Mine", left, "" },
};

struct BrowserMenu : BrowserFixture, ::testing::WithParamInterface<MenuRow>
{
    // Renders a recorded menu in the table's format, putting disabled entries in parentheses.
    static juce::String describe (const ShownMenu& menu)
    {
        juce::StringArray texts;
        for (const auto& entry : menu.entries)
            texts.add (entry.enabled ? entry.text : "(" + entry.text + ")");
        return texts.joinIntoString ("|");
    }
};

TEST_P (BrowserMenu, OffersWhatTheItemAllows)
{
    const auto& row = GetParam();
    // The menu is recorded by the click itself, with no message delivery, and it stays pending
    // until its onChosen is called.
    click (rowAt (row.path), row.mods);

    const juce::String expected (row.entries);
    // Stops the test when a menu appears where none should, or the other way round, before front()
    // is used on an empty list.
    ASSERT_EQ (window.menus.size(), expected.isEmpty() ? 0u : 1u);
    if (expected.isNotEmpty())
    {
        EXPECT_EQ (describe (window.menus.front()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserMenu, ::testing::ValuesIn (menuRows), rowName);

TEST_F (BrowserFixture, CreateNewFolderMakesItTheSaveTargetWithItsNameEditorOpen)
{
    click (rowAt ("User Presets/Pads"), right);
    ASSERT_EQ (window.menus.size(), 1u);
    // The choice is delivered through the recorded callback as if the user had picked it.
    window.menus.front().onChosen (PresetManager::FileRepresentingItem::createFolderCommand);

    // The new folder is created inside the folder whose row was clicked, under the name "New
    // Folder".
    EXPECT_TRUE ((user.getChildFile ("Pads/New Folder")).isDirectory());
    EXPECT_EQ (manager->getActiveUserFolder()->getUniqueName(), "New Folder");
    auto& newFolder = itemAt<FolderItem> ("User Presets/Pads/New Folder");
    // The name editor opens after later messages, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE (deliverMessagesUntil ([&] { return newFolder.isNameEditorOpen(); }));
    EXPECT_NE (findNameEditor (rowOf (newFolder)), nullptr) << "over its row";
}

// The menu does not block: its answer may come after the row or the item went.
struct LateMenuChoice
{
    const char* name;
    std::function<void (BrowserFixture&)> meanwhile;
};

struct BrowserLateMenu : BrowserFixture, ::testing::WithParamInterface<LateMenuChoice>
{
    // These helpers live on the derived fixture, so the table's lambdas cast the BrowserFixture
    // they are given to it. That cast holds because each lambda is only ever called with this
    // fixture.
    void closeBrowser() { browser.reset(); }
    void deleteMine() { itemAt<FileItem> ("User Presets/Mine").deleteItem(); }
};

const LateMenuChoice lateMenuChoices[] = {
    { "BrowserClosed", [] (BrowserFixture& f) { static_cast<BrowserLateMenu&> (f).closeBrowser(); } },
    { "ItemDeleted", [] (BrowserFixture& f) { static_cast<BrowserLateMenu&> (f).deleteMine(); } },
};

TEST_P (BrowserLateMenu, AChoiceArrivingAfterItsItemOrBrowserWentDoesNothing)
{
    click (rowAt ("User Presets/Mine"), right);
    ASSERT_EQ (window.menus.size(), 1u);
    // A second preset, so the user folder still holds a file after Mine is deleted.
    writePreset (user.getChildFile ("Spare.prs"));
    GetParam().meanwhile (*this);
    deliverPendingMessages();
    // The count is taken after the meanwhile step, so Mine's own deletion in the ItemDeleted case
    // is already included.
    const auto filesBefore = user.findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Both choices arrive late, one after the other. Neither may delete or rename anything, nor
    // open a name editor over the panel label.
    window.menus.front().onChosen (PresetManager::FileRepresentingItem::deleteCommand);
    window.menus.front().onChosen (PresetManager::FileRepresentingItem::renameCommand);
    deliverPendingMessages();

    EXPECT_EQ (user.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
    EXPECT_EQ (findNameEditor (panel.label), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserLateMenu, ::testing::ValuesIn (lateMenuChoices), rowName);

//==============================================================================
// The favourite star

TEST_F (BrowserFixture, TheStarTogglesTheFavouriteBothWaysAndTheFavouritesTreeFollows)
{
    auto& warm = itemAt<FileItem> ("User Presets/Pads/Warm");
    // A preset row's button is its favourite star.
    auto* star = rowOf (warm).getButton();
    ASSERT_NE (star, nullptr);
    EXPECT_EQ (star->getKind(), BrowserRow::ItemButton::favoriteStar);

    star->triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (warm.isFavorite());
    EXPECT_EQ (namesBelow (manager->getFavoriteList()), juce::StringArray ("Warm"));

    // The favourites tree now has an entry for Warm, and its own star must show the same flag.
    auto* entryStar = rowAt ("Favorites/Warm").getButton();
    ASSERT_NE (entryStar, nullptr);
    EXPECT_TRUE (entryStar->getToggleState()) << "the entry's star shows the same flag";

    // Clearing the flag from the favourites entry updates the preset row's star and empties the
    // favourites list.
    entryStar->triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (warm.isFavorite());
    EXPECT_TRUE (namesBelow (manager->getFavoriteList()).isEmpty());
    EXPECT_FALSE (rowOf (warm).getButton()->getToggleState());

    // The preset row is looked up again after the entry's click, and its star turns the flag back
    // on.
    rowOf (warm).getButton()->triggerClick();
    deliverPendingMessages();
    EXPECT_EQ (namesBelow (manager->getFavoriteList()), juce::StringArray ("Warm")) << "and on again";
}

TEST_F (BrowserFixture, APresetWhoseNameIsNotUtf8ShowsReadablyAndItsStarAndClickSayWhy)
{
    // The file name holds a byte that is not valid UTF-8, written through std::ofstream so that no
    // string conversion touches it.
    std::ofstream ((user.getFullPathName().toStdString() + "/Caf\xe9 Lead.prs"), std::ios::binary) << "ZPRS:Cafe";
    browser.reset();
    manager.reset();
    // The manager is restarted so that its scan finds the new file.
    startManager();
    // The tree shows the bad byte as U+FFFD in the item's name.
    auto& cafe = itemAt<FileItem> ("User Presets/Caf" + juce::String::charToString ((juce::juce_wchar) 0xfffd) + " Lead");
    auto& row = rowOf (cafe);

    // Making it a favourite fails, and the star must show off again.
    row.getButton()->triggerClick();
    deliverPendingMessages();
    EXPECT_FALSE (cafe.isFavorite());
    EXPECT_FALSE (row.getButton()->getToggleState()) << "the star goes out again";
    EXPECT_TRUE (namesBelow (manager->getFavoriteList()).isEmpty());

    click (row, left);
    deliverPendingMessages();
    EXPECT_EQ (client.loads, 0);
    // Two errors are expected, one from the star and one from the click, each naming the encoding
    // fault.
    ASSERT_EQ (window.errors.size(), 2);
    for (const auto& error : window.errors)
        EXPECT_TRUE (error.startsWith ("Name Error: ") && error.contains ("is not valid UTF-8")) << error;
}

//==============================================================================
// Keys

struct KeyRow
{
    // withCurrent makes Warm current before the key is pressed. consumed is what the tree's
    // keyPressed should return, and current is the path afterwards.
    const char* name;
    bool withCurrent;
    int keyCode;
    juce::ModifierKeys mods;
    bool consumed;
    const char* current;
};

const char* const warmPath = "/PresetFiles/User Presets/Pads/Warm";

// From Warm, up and left give the previous preset (Pads/Deeper/Soft) and down and right give the
// next one (Mine). Any modifier, or Return, leaves the key to others. With no current preset the
// arrows are still consumed, but nothing becomes current.
const KeyRow keyRows[] = {
    { "UpGoesToThePrevious", true, juce::KeyPress::upKey, {}, true, "/PresetFiles/User Presets/Pads/Deeper/Soft" },
    { "LeftGoesToThePrevious", true, juce::KeyPress::leftKey, {}, true, "/PresetFiles/User Presets/Pads/Deeper/Soft" },
    { "DownGoesToTheNext", true, juce::KeyPress::downKey, {}, true, "/PresetFiles/User Presets/Mine" },
    { "RightGoesToTheNext", true, juce::KeyPress::rightKey, {}, true, "/PresetFiles/User Presets/Mine" },
    { "ShiftDownIsNotHandled", true, juce::KeyPress::downKey, shift, false, warmPath },
    { "CtrlUpIsNotHandled", true, juce::KeyPress::upKey, ctrl, false, warmPath },
    { "AltRightIsNotHandled", true, juce::KeyPress::rightKey, alt, false, warmPath },
    { "ReturnIsNotHandled", true, juce::KeyPress::returnKey, {}, false, warmPath },
    { "DownWithoutACurrentPresetIsConsumed", false, juce::KeyPress::downKey, {}, true, "(none)" },
    { "UpWithoutACurrentPresetIsConsumed", false, juce::KeyPress::upKey, {}, true, "(none)" },
};

struct BrowserKey : BrowserFixture, ::testing::WithParamInterface<KeyRow>
{
};

TEST_P (BrowserKey, CursorKeysWithoutModifiersStepThroughThePresets)
{
    const auto& row = GetParam();
    if (row.withCurrent)
        manager->selectPresetByPath (warmPath);
    deliverPendingMessages();

    // Through the tree view, which has the focus in the editor.
    EXPECT_EQ (browser->getPresetTree().keyPressed (juce::KeyPress (row.keyCode, row.mods, 0)), row.consumed);
    deliverPendingMessages();
    EXPECT_EQ (currentPath(), row.current);
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserKey, ::testing::ValuesIn (keyRows), rowName);

//==============================================================================
// Renaming in place

TEST_F (BrowserFixture, TheNameEditorCoversTheRowsNameTakesOnlyNameCharactersAndTheRowsColours)
{
    // The editor takes its background from the browser's TextEditor background, and its text
    // colour contrasts with that background. Its highlighted text uses the background colour.
    browser->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff203040));
    auto& mine = itemAt<FileItem> ("User Presets/Mine");
    auto& row = rowOf (mine);
    mine.startRenaming();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return findNameEditor (row) != nullptr; }));

    auto& editor = *findNameEditor (row);
    EXPECT_EQ (editor.getBounds(), row.getNameArea());
    // The name area starts one row height in, past the square button at the row's left.
    EXPECT_EQ (row.getNameArea().getX(), row.getHeight()) << "beside the star";
    EXPECT_EQ (editor.getText(), "Mine");
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff203040));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xff203040).contrasting (0.5f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightedTextColourId), juce::Colour (0xff203040));

    editor.clear();
    editor.insertTextAtCaret ("a/b\\c:d*e?f\"g<h>i|j-k,l;m'n~o!p.q_r (s) T9\xc3\xa9");
    EXPECT_EQ (editor.getText(), "abcdefghijklmnop.q_r (s) T9");
}

// One rename. typed is the editor's text, finish is how the edit ends, and fileAfter is the single
// file name expected in the user folder's top level. refusal is left null when no error box may
// appear.
struct RenameRow
{
    const char* name;
    juce::String typed;
    std::function<void (juce::TextEditor&)> finish;
    const char* fileAfter;
    // A part of the box that says why the name was refused.
    const char* refusal;
};

const auto pressReturn = [] (juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); };

// Only Return with an acceptable new name renames. A leading dot and a 240-character name are
// refused with a box, and the old file name stays.
const RenameRow renameRows[] = {
    { "ReturnRenames", "Velvet", pressReturn, "Velvet.prs", nullptr },
    { "ReturnWithTheSameNameChangesNothing", "Mine", pressReturn, "Mine.prs", nullptr },
    { "EscapeCancels", "Velvet", [] (juce::TextEditor& e) { e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, "Mine.prs", nullptr },
    { "LosingTheFocusCancels", "Velvet", [] (juce::TextEditor& e) { e.focusLost (juce::Component::focusChangedByMouseClick); }, "Mine.prs", nullptr },
    // The editor closes, the old name stays and a box says why.
    { "ReturnWithALeadingDotSaysWhy", ".Velvet", pressReturn, "Mine.prs", "Name Error: A name cannot start with \".\"" },
    { "ReturnWithANameTooLongToSaveSaysWhy", juce::String::repeatedString ("V", 240), pressReturn, "Mine.prs", "a preset name may hold at most 230" },
};

struct BrowserRename : BrowserFixture, ::testing::WithParamInterface<RenameRow>
{
};

TEST_P (BrowserRename, ReturnRenamesAndAnythingElseCancels)
{
    const auto& param = GetParam();
    auto& mine = itemAt<FileItem> ("User Presets/Mine");
    auto& row = rowOf (mine);
    mine.startRenaming();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return findNameEditor (row) != nullptr; }));
    // Taken before the edit, so that a rename can be shown to have moved the file rather than
    // written a new one.
    const auto modified = (user.getChildFile ("Mine.prs")).getLastModificationTime();

    auto& editor = *findNameEditor (row);
    editor.setText (param.typed, false);
    param.finish (editor);
    // Closing the editor finishes after further messages, so the test waits for it.
    ASSERT_TRUE (deliverMessagesUntil ([&] { return ! mine.isNameEditorOpen(); }));

    EXPECT_EQ (user.findChildFiles (juce::File::findFiles, false, "*.prs").getFirst().getFileName(), param.fileAfter);
    // Counts only the top level of the user folder, where Mine lives, so exactly one preset
    // remains there after any rename or cancel.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles, "*.prs"), 1);
    EXPECT_EQ (mine.getFile().getFileName(), param.fileAfter);
    EXPECT_EQ (mine.getFile().getLastModificationTime(), modified) << "moved, not rewritten";
    if (param.refusal == nullptr)
        EXPECT_TRUE (window.errors.isEmpty()) << window.errors.joinIntoString ("\n");
    else
        EXPECT_TRUE (window.errors.size() == 1 && window.errors[0].contains (param.refusal)) << window.errors.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserRename, ::testing::ValuesIn (renameRows), rowName);

// Once Warm is current, Pads is the save target, so Save writes "New Preset" there.
TEST_F (BrowserFixture, AfterSaveTheNewPresetsNameEditorIsOpenOverItsRow)
{
    manager->selectPresetByPath ("/PresetFiles/User Presets/Pads/Warm");
    deliverPendingMessages();

    panel.save.triggerClick();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return manager->findItemByPath ("/PresetFiles/User Presets/Pads/New Preset") != nullptr; }));
    auto& saved = itemAt<FileItem> ("User Presets/Pads/New Preset");

    // The new preset is selected, and its name editor opens over its row once messages have run.
    ASSERT_TRUE (deliverMessagesUntil ([&] { return saved.isNameEditorOpen(); }));
    auto* row = saved.getItemComponent();
    ASSERT_NE (row, nullptr);
    ASSERT_NE (findNameEditor (*row), nullptr);
    EXPECT_EQ (findNameEditor (*row)->getText(), "New Preset");
    EXPECT_EQ (selectedPaths(), juce::StringArray ("/PresetFiles/User Presets/Pads/New Preset"));
}

TEST_F (BrowserFixture, WithoutAShowingRowTheNameEditorCoversTheNameLabel)
{
    // With the browser hidden there is no showing row, so the editor is placed over the label and
    // takes its local bounds.
    panel.label.setBounds (0, 0, 150, 20);
    browser->setVisible (false);
    auto& mine = itemAt<FileItem> ("User Presets/Mine");
    rowOf (mine);

    mine.startRenaming();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return findNameEditor (panel.label) != nullptr; }));
    auto& editor = *findNameEditor (panel.label);
    EXPECT_EQ (editor.getBounds(), panel.label.getLocalBounds());

    editor.setText ("Velvet", false);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPendingMessages();
    // Confirming in the label's editor renames the file just as the row's editor would.
    EXPECT_TRUE ((user.getChildFile ("Velvet.prs")).existsAsFile());
}

// An item that goes, or a browser that closes, while its name editor is open closes the
// editor first: nothing is renamed later, and no editor stays behind over the label.
struct GoneWhileRenaming
{
    // overLabel hides the browser so that the editor opens over the panel label instead of the
    // row. meanwhile removes the item or the browser while the editor is open.
    const char* name;
    bool overLabel;
    std::function<void (BrowserFixture&)> meanwhile;
};

struct BrowserGoneWhileRenaming : BrowserFixture, ::testing::WithParamInterface<GoneWhileRenaming>
{
    // The same casting pattern as the late-menu fixture. closeManager drops the browser before the
    // manager it belongs to.
    void closeBrowser() { browser.reset(); }
    void deleteMine() { itemAt<FileItem> ("User Presets/Mine").deleteItem(); }
    void closeManager()
    {
        browser.reset();
        manager.reset();
    }
};

const GoneWhileRenaming goneWhileRenaming[] = {
    { "ItemDeletedUnderTheRowEditor", false, [] (BrowserFixture& f) { static_cast<BrowserGoneWhileRenaming&> (f).deleteMine(); } },
    { "ItemDeletedUnderTheLabelEditor", true, [] (BrowserFixture& f) { static_cast<BrowserGoneWhileRenaming&> (f).deleteMine(); } },
    { "BrowserClosed", false, [] (BrowserFixture& f) { static_cast<BrowserGoneWhileRenaming&> (f).closeBrowser(); } },
    { "BrowserAndManagerClosedWithTheLabelEditor", true, [] (BrowserFixture& f) { static_cast<BrowserGoneWhileRenaming&> (f).closeManager(); } },
};

TEST_P (BrowserGoneWhileRenaming, ClosesTheEditorFirst)
{
    const auto& param = GetParam();
    panel.label.setBounds (0, 0, 150, 20);
    browser->setVisible (! param.overLabel);
    auto& mine = itemAt<FileItem> ("User Presets/Mine");
    // A SafePointer, so the test can tell afterwards whether the component the editor sits over
    // has been deleted.
    juce::Component::SafePointer<juce::Component> over (param.overLabel ? static_cast<juce::Component*> (&panel.label) : &rowOf (mine));
    mine.startRenaming();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return findNameEditor (*over) != nullptr; }));
    juce::Component::SafePointer<juce::TextEditor> editor (findNameEditor (*over));
    editor->setText ("Velvet", false);

    // meanwhile runs with no message delivery, so the editor must already be gone or hidden when
    // it returns.
    param.meanwhile (*this);
    EXPECT_TRUE (editor == nullptr || ! editor->isVisible()) << "closed at once";
    if (editor != nullptr)
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPendingMessages();

    EXPECT_EQ (findNameEditor (panel.label), nullptr);
    EXPECT_FALSE ((user.getChildFile ("Velvet.prs")).exists());
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserGoneWhileRenaming, ::testing::ValuesIn (goneWhileRenaming), rowName);

//==============================================================================
// Drawing: the decisions through a recording double, the pixels with the product's images

// Writes what it is asked to draw into a list the test keeps (the browser owns the double).
struct RecordingDrawing final : PresetTreeComponent::LookAndFeel
{
    explicit RecordingDrawing (juce::StringArray& callsToFill) : calls (callsToFill) {}

    void drawFolderButton (juce::Graphics&, const juce::Rectangle<int>& area, bool isOpen, bool isEmpty, bool) override
    {
        calls.add ("folder open=" + juce::String ((int) isOpen) + " empty=" + juce::String ((int) isEmpty) + " " + describe (area));
    }
    void drawActiveFolderMarker (juce::Graphics&, const juce::Rectangle<int>& area) override { calls.add ("marker " + describe (area)); }
    void drawFavoriteButton (juce::Graphics&, const juce::Rectangle<int>& area, bool isFavorite, bool isMouseOver) override
    {
        calls.add ("star on=" + juce::String ((int) isFavorite) + " over=" + juce::String ((int) isMouseOver) + " " + describe (area));
    }

    // Rectangle::toString separates x, y, width and height with spaces, so a 17-pixel button at
    // the origin reads "0,0,17,17".
    static juce::String describe (const juce::Rectangle<int>& area) { return area.toString().replace (" ", ","); }

    juce::StringArray& calls;
};

// The calls one row makes when painting itself and then its button. clickedFirst left-clicks the
// row before painting.
struct DrawingRow
{
    const char* name;
    const char* path;
    bool clickedFirst;
    // What the row and then its button ask for, joined by "|" ("W" stands for the row's width).
    const char* calls;
};

// The constructor opens Pads and makes Warm a favourite, which gives the open and star-on cases. A
// left click on Deeper makes it the save target, so its marker spans the row's full width and is
// drawn before the folder button.
const DrawingRow drawingRows[] = {
    { "OpenFolderWithPresets", "User Presets/Pads", false, "folder open=1 empty=0 0,0,17,17" },
    { "ClosedFolderWithPresets", "User Presets/Pads/Deeper", false, "folder open=0 empty=0 0,0,17,17" },
    { "EmptyFolder", "User Presets/Empty", false, "folder open=0 empty=1 0,0,17,17" },
    { "SaveTargetGetsItsMarkerOverTheWholeRow", "User Presets/Pads/Deeper", true, "marker 0,0,W,17|folder open=0 empty=0 0,0,17,17" },
    { "FavouritePreset", "User Presets/Pads/Warm", false, "star on=1 over=0 0,0,17,17" },
    { "OtherPreset", "User Presets/Mine", false, "star on=0 over=0 0,0,17,17" },
    { "FavouriteEntry", "Favorites/Warm", false, "star on=1 over=0 0,0,17,17" },
    { "FactoryPresetHasItsStarToo", "Factory Presets/Lead", false, "star on=0 over=0 0,0,17,17" },
};

struct BrowserDrawing : BrowserFixture, ::testing::WithParamInterface<DrawingRow>
{
    // The browser is given the recording drawing, which it keeps, while the list it writes to is
    // this fixture's calls.
    BrowserDrawing()
    {
        browser->setTreeLookAndFeel (new RecordingDrawing (calls));
        itemAt<PresetManager::FileItem> ("User Presets/Pads/Warm").setFavorite (true);
        itemAt ("User Presets/Pads").setOpen (true);
        deliverPendingMessages();
    }

    // Clears the list, paints the row and then its button into an offscreen image, and returns
    // only the calls made by that paint.
    juce::StringArray drawnFor (BrowserRow& row)
    {
        calls.clear();
        paintImage (row.getWidth(), row.getHeight(), [&] (juce::Graphics& g) {
            row.paint (g);
            if (auto* button = row.getButton())
                button->paintButton (g, false, false);
        });
        return calls;
    }

    juce::StringArray calls;
};

TEST_P (BrowserDrawing, AsksTheDrawingInterfaceForItsButtonAndMarker)
{
    const auto& param = GetParam();
    auto& row = rowAt (param.path);
    if (param.clickedFirst)
        click (row, left);

    // "W" in the table is replaced by the row's actual width before the string is split on "|".
    const auto expected = juce::StringArray::fromTokens (juce::String (param.calls).replace ("W", juce::String (row.getWidth())), "|", {});
    EXPECT_EQ (drawnFor (row), expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, BrowserDrawing, ::testing::ValuesIn (drawingRows), rowName);

// The product's images and the panel's colours.
struct BrowserPixels : BrowserFixture
{
    // The product's look and feel, with black text and selectedColour behind the selected row, so
    // that the pixel tests below know which colours to look for.
    BrowserPixels()
    {
        browser->setTreeLookAndFeel (new PresetManagerLookAndFeel());
        browser->setColour (PresetTreeComponent::textColourId, juce::Colours::black);
        browser->setColour (PresetTreeComponent::highlightedTextColourId, juce::Colours::black);
        browser->setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colour (selectedColour));
        browser->setScrollBarThickness();
    }

    // Draws the named image centred into an image of the button's size, so that it can be compared
    // pixel for pixel with a painted button.
    static juce::Image imageOfSize (const juce::Image& source, int width, int height)
    {
        return paintImage (width, height, [&] (juce::Graphics& g) { drawImageCentred (g, source, { 0, 0, width, height }); });
    }

    // Walks a's pixels, comparing each with b's at the same place, and then also requires both
    // images to have the same bounds.
    static bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return a.getBounds() == b.getBounds();
    }

    static constexpr juce::uint32 selectedColour = 0xff01aef0;
    Quellmark::Resources::SharedResourceManager resources;
    DefaultLookAndFeelHolder skin;
};

TEST_F (BrowserPixels, ButtonsShowTheImagesOfTheirStates)
{
    auto& warm = itemAt<PresetManager::FileItem> ("User Presets/Pads/Warm");
    auto& pads = itemAt ("User Presets/Pads");
    auto* star = rowOf (warm).getButton();
    auto* folder = rowOf (pads).getButton();
    const auto paint = [] (BrowserRow::ItemButton& button, bool over) {
        return paintImage (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) { button.paintButton (g, over, false); });
    };
    const auto image = [&] (const char* name) { return imageOfSize (resources->getImage (name), star->getWidth(), star->getHeight()); };

    // Each combination of favourite flag and hover must paint exactly its own image.
    EXPECT_TRUE (sameImages (paint (*star, false), image ("FavButtonOff")));
    EXPECT_TRUE (sameImages (paint (*star, true), image ("FavButtonOffHover")));
    warm.setFavorite (true);
    EXPECT_TRUE (sameImages (paint (*star, false), image ("FavButtonOn")));
    EXPECT_TRUE (sameImages (paint (*star, true), image ("FavButtonOnHover")));
    // Guards against the checks passing only because the on and off images are the same.
    EXPECT_FALSE (sameImages (image ("FavButtonOn"), image ("FavButtonOff"))) << "the states differ";

    EXPECT_TRUE (sameImages (paint (*folder, false), image ("PresetFolderOpen")));
    pads.setOpen (false);
    // After Pads closes, a hovered folder button paints the closed-folder image.
    EXPECT_TRUE (sameImages (paint (*folder, true), image ("PresetFolderClosed")));
}

TEST_F (BrowserPixels, TheSelectedRowIsFilledAndTheSaveTargetMarkedAtItsRightEnd)
{
    click (rowAt ("User Presets/Pads/Warm"), left);
    deliverPendingMessages();
    auto& selected = rowAt ("User Presets/Pads/Warm");
    auto& other = rowAt ("User Presets/Mine");
    auto& saveTarget = rowAt ("User Presets/Pads");
    // A point two pixels in from the row's right edge, where the row's selection fill shows and no
    // name text reaches.
    const auto right = selected.getWidth() - 2;

    EXPECT_TRUE (pixelIs (paintComponent (selected), right, 8, selectedColour));
    EXPECT_TRUE (pixelIs (paintComponent (other), right, 8, 0x00000000));

    const auto marked = paintComponent (saveTarget);
    // The marker is looked for only in the last square of the row, one row height wide.
    const auto square = saveTarget.getHeight();
    auto markerPixels = 0, elsewhere = 0;
    for (int y = 0; y < marked.getHeight(); ++y)
        for (int x = 0; x < marked.getWidth(); ++x)
            if (marked.getPixelAt (x, y).getAlpha() == 0xff && marked.getPixelAt (x, y).withAlpha (1.0f) == juce::Colour (PresetManagerLookAndFeel::saveMarkerColour))
                ++(x >= marked.getWidth() - square ? markerPixels : elsewhere);
    EXPECT_GT (markerPixels, 5);
    EXPECT_EQ (elsewhere, 0);
    // A row that is not the save target draws nothing opaque in that square.
    EXPECT_EQ (countOpaquePixels (paintComponent (other).getClippedImage ({ other.getWidth() - square, 0, square, square })), 0);
}

// The header images as the editor panel draws them.
juce::Image headerImage (const juce::String& text, int width)
{
    // A 30-pixel-high strip with the text in black, 8 pixels in from the left, in the shared
    // popup-menu font at 16 pixels.
    return paintImage (width, 30, [&] (juce::Graphics& g) {
        g.setColour (juce::Colours::black);
        g.setFont (ZARNLookAndFeel::getSharedInstance()->getPopupMenuFont().withHeight (16.0f));
        g.drawText (text, 8, 0, width, 30, juce::Justification::centredLeft, false);
    });
}

TEST_F (BrowserPixels, ReviewPictureOfFactoryUserAndFavouriteItems)
{
    const auto background = resources->getImage ("PresetBrowserBackground");
    ASSERT_TRUE (background.isValid());
    // The browser takes the background image's size, so the snapshot lines up with it.
    browser->setBounds (0, 0, background.getWidth(), background.getHeight());
    browser->setItemHeight();
    browser->setHeaderImages (headerImage ("FAVORITES", browser->getWidth()), headerImage ("PRESETS", browser->getWidth()));

    itemAt<PresetManager::FileItem> ("Factory Presets/Lead").setFavorite (true);
    itemAt<PresetManager::FileItem> ("User Presets/Pads/Warm").setFavorite (true);
    // Opens both top folders and one folder inside each, so that factory presets, user presets and
    // favourites all show in the picture.
    for (const auto* folder : { "Factory Presets", "Factory Presets/Bass", "User Presets", "User Presets/Pads" })
        itemAt (folder).setOpen (true);
    click (rowAt ("User Presets/Pads/Warm"), left);
    deliverPendingMessages();
    ASSERT_EQ (selectedPaths(), juce::StringArray ("/PresetFiles/User Presets/Pads/Warm"));

    // An ARGB copy of the background, so that the snapshot can be drawn over it.
    auto picture = background.convertedToFormat (juce::Image::ARGB);
    {
        // The inner scope ends this Graphics before the picture is written.
        juce::Graphics g (picture);
        g.drawImageAt (browser->createComponentSnapshot (browser->getLocalBounds()), 0, 0);
    }
    EXPECT_TRUE (writeReviewPicture (picture, "preset-browser.png"));
}

} // namespace
