// The in-place text editor and the image text button. The editor's tests also run under
// AddressSanitizer (tools/run-asan.sh), which catches a use of the editor after it deleted
// itself.

#include "gui/buttons/ImageTextButton.h"
#include "gui/widgets/InplaceTextEditor.h"
#include "gui/resources/ResourceManager.h"

#include "NamedRows.h"
#include "WidgetProbes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Quellmark::GUI::InplaceTextEditor;

// Logs what the editor tells it; textEntered may run an action of the test.
struct RecordingTarget final : InplaceTextEditor::Target
{
    // Runs before getInitialText, as openingEvents records; the first test checks the 40-character
    // limit.
    void setUpEditor (juce::TextEditor& editor) override
    {
        events.push_back ("set up");
        editor.setInputRestrictions (40);
    }
    juce::String getInitialText() override
    {
        events.push_back ("initial text");
        return "Deep Bass";
    }
    void textEntered (const juce::String& text) override
    {
        events.push_back ("entered " + text.toStdString());
        // Runs the test's action, if any, from inside this callback.
        if (onTextEntered)
            onTextEntered();
    }
    void editorClosed() override { events.push_back ("closed"); }

    // True only while closed is the last entry; any later event makes it false.
    bool isClosed() const { return ! events.empty() && events.back() == "closed"; }

    std::vector<std::string> events;
    std::function<void()> onTextEntered;
};

using Events = std::vector<std::string>;
// Every editor reports these two first, in this order, while it opens.
const Events openingEvents { "set up", "initial text" };

Events withOpening (const Events& rest)
{
    auto all = openingEvents;
    all.insert (all.end(), rest.begin(), rest.end());
    return all;
}

struct InplaceEditorFixture : ::testing::Test
{
    // item is held on the heap so a test can delete it while the editor is open on it.
    InplaceEditorFixture()
    {
        item->setBounds (0, 0, 200, 20);
        item->addAndMakeVisible (label);
    }

    ~InplaceEditorFixture() override
    {
        // Whatever a test left open closes and deletes itself before JUCE shuts down.
        if (item != nullptr && findEditor() != nullptr)
            press (*findEditor(), juce::KeyPress::escapeKey);
        // Also returns at once when no editor was ever opened, since the log is then empty.
        dispatchUntil ([this] { return target.events.empty() || target.isClosed(); });
    }

    juce::TextEditor* open (int x, int y, int w, int h)
    {
        // Not kept, because the editor deletes itself when it closes; it is reached only through
        // findEditor.
        new InplaceTextEditor (*item, target, x, y, w, h);
        return findEditor();
    }

    juce::TextEditor* findEditor() const
    {
        // Looks for item's direct child named NameQuestioner; the result is null when that child
        // is gone or is not a TextEditor.
        return dynamic_cast<juce::TextEditor*> (Quellmark::Resources::ResourceManager::findChildByName (item.get(), "NameQuestioner"));
    }

    static void press (juce::TextEditor& editor, int keyCode)
    {
        editor.keyPressed (juce::KeyPress (keyCode));
    }

    // Closing may only be reported after queued messages run, so this dispatches until the target
    // logs closed and returns whether it did.
    bool closes() { return dispatchUntil ([this] { return target.isClosed(); }); }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    RecordingTarget target;
    std::unique_ptr<juce::Component> item = std::make_unique<juce::Component> ("PresetItem");
    // Sits under the editor, which must end up above it.
    juce::Label label { "Name", "Deep Bass" };
};

TEST_F (InplaceEditorFixture, OpensOnTopOfItsComponentWithTheTargetsTextAndSettings)
{
    auto* editor = open (10, 2, 120, 16);
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (target.events, openingEvents);
    EXPECT_EQ (editor->getText(), "Deep Bass");
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (item->getChildren().getLast(), editor) << "on top of the label";
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (10, 2, 120, 16));

    editor->setText (juce::String::repeatedString ("x", 50), false);
    EXPECT_EQ (editor->getText().length(), 50) << "setText is not typing";
    editor->clear();
    // insertTextAtCaret obeys the input restriction set in setUpEditor, so 50 characters become
    // 40.
    editor->insertTextAtCaret (juce::String::repeatedString ("x", 50));
    EXPECT_EQ (editor->getText().length(), 40) << "the target's restriction holds for typing";
}

struct AreaRow
{
    const char* name;
    int x, y, w, h;
    juce::Rectangle<int> expected;
};

// A width or height of zero or less makes the editor cover the component's whole bounds, 200 by 20
// at the origin, whatever x and y are.
const AreaRow areaRows[] = {
    { "GivenArea", 10, 2, 120, 16, { 10, 2, 120, 16 } },
    { "WidthZeroCoversTheWholeComponent", 10, 2, 0, 16, { 0, 0, 200, 20 } },
    { "HeightZeroCoversTheWholeComponent", 10, 2, 120, 0, { 0, 0, 200, 20 } },
    { "NegativeWidthCoversTheWholeComponent", 10, 2, -5, 16, { 0, 0, 200, 20 } },
};

struct InplaceEditorArea : InplaceEditorFixture, ::testing::WithParamInterface<AreaRow>
{
};

TEST_P (InplaceEditorArea, IsTheGivenAreaOrTheWholeComponent)
{
    const auto& row = GetParam();
    auto* editor = open (row.x, row.y, row.w, row.h);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), row.expected);
}

INSTANTIATE_TEST_SUITE_P (Rows, InplaceEditorArea, ::testing::ValuesIn (areaRows), rowName);

TEST_F (InplaceEditorFixture, ReturnEntersTheTextEvenWhenUnchangedThenCloses)
{
    // Zero sizes give a full-size editor; the area does not matter in these tests.
    auto* editor = open (0, 0, 0, 0);
    press (*editor, juce::KeyPress::returnKey);

    ASSERT_TRUE (closes());
    // The unchanged initial text is still reported as entered.
    EXPECT_EQ (target.events, withOpening ({ "entered Deep Bass", "closed" }));
    EXPECT_EQ (findEditor(), nullptr) << "deleted, and gone from the component";
}

TEST_F (InplaceEditorFixture, ReturnEntersTheEditedText)
{
    auto* editor = open (0, 0, 0, 0);
    editor->setText ("Deeper Bass", false);
    press (*editor, juce::KeyPress::returnKey);

    ASSERT_TRUE (closes());
    EXPECT_EQ (target.events, withOpening ({ "entered Deeper Bass", "closed" }));
}

TEST_F (InplaceEditorFixture, TextIsEnteredOnceHoweverManyReturnsAndFocusLossesFollow)
{
    auto* editor = open (0, 0, 0, 0);
    press (*editor, juce::KeyPress::returnKey);
    press (*editor, juce::KeyPress::returnKey);
    // Called directly, as if focus moved away after the two returns.
    editor->focusLost (juce::Component::focusChangedDirectly);

    ASSERT_TRUE (closes());
    // Runs anything the extra key and focus loss queued, so a second entry would show in the log.
    dispatchPending();
    EXPECT_EQ (target.events, withOpening ({ "entered Deep Bass", "closed" }));
}

TEST_F (InplaceEditorFixture, EscapeDropsTheText)
{
    auto* editor = open (0, 0, 0, 0);
    editor->setText ("Deeper Bass", false);
    press (*editor, juce::KeyPress::escapeKey);

    ASSERT_TRUE (closes());
    EXPECT_EQ (target.events, withOpening ({ "closed" }));
}

TEST_F (InplaceEditorFixture, LosingTheFocusDropsTheText)
{
    auto* editor = open (0, 0, 0, 0);
    editor->setText ("Deeper Bass", false);
    // Losing focus closes without entering, unlike Return.
    editor->focusLost (juce::Component::focusChangedByMouseClick);

    ASSERT_TRUE (closes());
    EXPECT_EQ (target.events, withOpening ({ "closed" }));
}

TEST_F (InplaceEditorFixture, DeletingTheComponentUnderneathClosesItAtOnce)
{
    open (0, 0, 0, 0);
    // Deleting item takes the editor with it, and closed is reported before any message runs.
    item.reset();

    EXPECT_EQ (target.events, withOpening ({ "closed" }));
    dispatchPending();
    EXPECT_EQ (target.events, withOpening ({ "closed" })) << "and nothing more follows";
}

// A browser that rebuilds its items when a name is entered deletes the item under the
// editor from inside textEntered: the editor goes with it and must not touch itself again.
TEST_F (InplaceEditorFixture, ATargetThatDeletesTheComponentUnderneathOnReturnIsSafe)
{
    auto* editor = open (0, 0, 0, 0);
    // item.reset deletes the editor from inside textEntered.
    target.onTextEntered = [this] { item.reset(); };
    press (*editor, juce::KeyPress::returnKey);

    ASSERT_TRUE (closes());
    // Runs anything the editor still had pending, so a late event would show in the log.
    dispatchPending();
    EXPECT_EQ (target.events, withOpening ({ "entered Deep Bass", "closed" }));
}

//==============================================================================
struct TextButtonRow
{
    const char* name;
    bool over, down;
    // Expected horizontal centre of the drawn text, in pixels.
    int textCentreX;
    juce::uint32 textColour;
};

// Opaque off and on text colours, set on the button below.
constexpr juce::uint32 offText = 0xffff0000, onText = 0xff00ff00;

// Pressed states take the on colour and the normal area, even with the mouse over. Only the
// mouse-over state without a press uses the half-width area, whose centre is 30.
const TextButtonRow textButtonRows[] = {
    { "NormalInTheNormalArea", false, false, 60, offText },
    { "UnderTheMouseInTheMouseOverArea", true, false, 30, offText },
    { "PressedInTheNormalAreaWithTheOnColour", true, true, 60, onText },
    { "PressedWithoutTheMouseOver", false, true, 60, onText },
};

struct ImageTextButtons : ::testing::TestWithParam<TextButtonRow>
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

// The images are transparent, the mouse-over one half as wide, so the text shows alone and
// its centre tells the area it was written into.
TEST_P (ImageTextButtons, WriteTheirTextIntoTheAreaAndColourOfTheirState)
{
    const auto& row = GetParam();
    Quellmark::GUI::ImageTextButton button;
    button.setButtonText ("II");
    button.setSize (120, 60);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (offText));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (onText));
    const juce::Image normal (juce::Image::ARGB, 120, 60, true), over (juce::Image::ARGB, 60, 60, true);
    // All text areas are left empty. As the expected centres show, the text is then centred in the
    // state's image: at 60 across 120 pixels, or at 30 across 60.
    button.setImagesAndTextAreas (normal, 1.0f, {}, over, 1.0f, {}, normal, 1.0f, {}, 0.0f);

    // paintButton is called directly with the row's flags, so no real mouse state is needed.
    const auto painted = paintImage (120, 60, [&] (juce::Graphics& g) { button.paintButton (g, row.over, row.down); });

    // Both bounds start outside the image, so the first text pixel sets them; if right stays below
    // left, nothing was drawn.
    auto left = 120, right = -1;
    // Pixels at least half opaque count as text. Each must have the state's colour at its own
    // alpha, which allows for anti-aliased edges.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 60; ++y)
            if (const auto pixel = painted.getPixelAt (x, y); pixel.getAlpha() >= 0x80)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                EXPECT_TRUE (pixelIs (painted, x, y, juce::Colour (row.textColour).withAlpha (pixel.getAlpha()).getARGB()));
            }

    ASSERT_GE (right, left) << "some text is drawn";
    // Integer mean of the outermost text columns, allowed to lie within 2 pixels of the expected
    // centre.
    EXPECT_NEAR ((left + right) / 2, row.textCentreX, 2);
}

INSTANTIATE_TEST_SUITE_P (Rows, ImageTextButtons, ::testing::ValuesIn (textButtonRows), rowName);

} // namespace
