/*
 * Builds layout records with the writer, loads them into the fixture's parent, and reads the
 * results back through JUCE's own getters. The central fixture loads a kinds record holding one
 * entry of each kind 0 to 16 into a 4-column grid, with its nested records and images. It loads
 * into a parent that already holds code-made children, and each kind's row then checks placement,
 * focus order and every payload field. Further tests cover stacking order, a second load,
 * size-only and missing records, type clashes that stop a load, kinds outside 0 to 16, and
 * per-payload rules. Records are stored under upper-case names and loaded by mixed-case ones.
 */
#include "gui/layout/ComponentLayoutWriter.h"

#include "LayoutFixture.h"
#include "NamedRows.h"
#include "ReviewPictures.h"

#include <functional>
#include <ios>
#include <limits>
#include <typeinfo>

namespace
{

using namespace Quellmark::Resources;

//==============================================================================
// The kinds record: one entry of each kind 0..16, each in a cell of a 4-column grid with
// room for a caption above it. Its nested records and images come with it.

constexpr int gridColumns = 4, cellWidth = 240, cellHeight = 170, captionHeight = 22, cellMargin = 10;
// The grid is 4 × 240 = 960 wide and 5 × 170 = 850 high. Five rows are needed because 17 kinds in
// 4 columns take 5 rows.
constexpr int kindsWidth = gridColumns * cellWidth, kindsHeight = 5 * cellHeight;

juce::Rectangle<int> cellOf (int kind)
{
    // Column is kind % 4 and row is kind / 4. Kind 10 gets column 2 and row 2, so its cell is
    // (480, 340, 240, 170).
    return { (kind % gridColumns) * cellWidth, (kind / gridColumns) * cellHeight, cellWidth, cellHeight };
}

// Kinds whose widgets look odd filling a whole cell get less height.
constexpr int childHeights[] = { 32, 28, 0, 40, 0, 26, 0, 0, 28, 0, 0, 0, 0, 0, 0, 90, 0 }; // 0: the whole cell

// The child's place in the cell of its kind; its focus order is kind + 1.
LayoutPlace placeFor (const char* name, int kind)
{
    // The caption strip is trimmed off the top, 10 pixels off each side and 10 off the bottom.
    // Kind 2 gets (490, 22, 220, 138). Kind 0 gets (10, 22, 220, 138) before its height is cut to
    // 32.
    auto area = cellOf (kind).withTrimmedTop (captionHeight).reduced (cellMargin, 0).withTrimmedBottom (cellMargin);
    if (childHeights[kind] > 0)
        area.setHeight (childHeights[kind]);
    // Using kind + 1 keeps every focus order above 0, which JUCE reports for a component with no
    // explicit order. A loaded order can then be told from none.
    return { name, area.getX(), area.getY(), area.getWidth(), area.getHeight(), kind + 1 };
}

// Each maker sets its fields away from JUCE's defaults, so every readback in the expect functions
// proves the loader wrote that field.
TextButtonPayload makeTextButton()
{
    TextButtonPayload payload;
    payload.radioGroupId = 7;
    payload.connectedEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
    payload.buttonOnColour = 0xff4444ff;
    payload.buttonColour = 0xffb2b2c6;
    payload.textOnColour = 0xffffffff;
    payload.textOffColour = 0xff101010;
    payload.tooltip = "press me";
    payload.text = "Roll the dice";
    return payload;
}

ToggleButtonPayload makeToggleButton()
{
    ToggleButtonPayload payload;
    payload.radioGroupId = 5;
    // The state is set true while the code-made button counts clicks. The readback shows the state
    // changed without firing onClick.
    payload.toggleState = true;
    payload.textColour = 0xffffe000;
    payload.tooltip = "toggle me";
    payload.text = "Monophonic";
    return payload;
}

SliderPayload makeSlider()
{
    SliderPayload payload;
    payload.minimum = 21.0;
    payload.maximum = 108.0;
    payload.interval = 1.0;
    payload.style = 6; // RotaryVerticalDrag
    payload.textBoxPosition = 4; // TextBoxBelow
    payload.textBoxEditable = true;
    payload.textBoxWidth = 60;
    payload.textBoxHeight = 18;
    // The skew and the range 21 to 108 with interval 1 are stored and read back exactly as given.
    payload.skewFactor = 0.5;
    payload.backgroundColour = 0xff202020;
    payload.thumbColour = 0xffbbbbff;
    payload.trackColour = 0xff7f7fff;
    payload.rotaryFillColour = 0xffd52424;
    payload.rotaryOutlineColour = 0xff400000;
    payload.textBoxTextColour = 0xfffffff0;
    payload.textBoxBackgroundColour = 0xff5f6062;
    payload.textBoxHighlightColour = 0x401111ee;
    payload.textBoxOutlineColour = 0xbeffffff;
    payload.tooltip = "split point";
    return payload;
}

LabelPayload makeLabel()
{
    LabelPayload payload;
    payload.justification = juce::Justification::centred; // 36
    payload.fontHeight = 17.5f;
    payload.fontStyleFlags = juce::Font::bold;
    payload.backgroundColour = 0xff1b4f6b;
    payload.textColour = 0xffffffff;
    payload.outlineColour = 0xff87cefa;
    payload.editorTextColour = 0xff000001;
    payload.editorBackgroundColour = 0xffeeeee0;
    payload.editorHighlightColour = 0x407a7a7a;
    payload.editMode = LabelPayload::editOnDoubleClick;
    payload.lossOfFocusDiscardsChanges = true;
    payload.tooltip = "double-click to rename";
    payload.text = "Label text";
    // The name is JUCE's placeholder for the default sans-serif typeface. expectLabel compares it
    // with the font's typeface name.
    payload.fontName = "<Sans-Serif>";
    return payload;
}

TextEditorPayload makeTextEditor()
{
    TextEditorPayload payload;
    // With this mode the editor becomes multi-line and the return key starts a new line.
    // TextEditorMode checks modes 0 to 2 one by one.
    payload.multiLineMode = TextEditorPayload::multiLineWithReturnKey;
    payload.editable = true;
    payload.scrollbarsShown = false;
    payload.caretVisible = true;
    payload.popupMenuEnabled = false;
    payload.textColour = 0xff000000;
    payload.backgroundColour = 0xfff0f0e0;
    payload.highlightColour = 0x40ff8000;
    payload.outlineColour = 0xff808080;
    payload.shadowColour = 0x20000000;
    payload.caretColour = 0xffff0000;
    payload.tooltip = "type here";
    payload.text = "first line\nsecond line";
    return payload;
}

// A leading blank line adds no separator; blank and white-space lines put one before the
// next item; items keep their spaces; lines end at LF, CR LF or CR.
ComboBoxPayload makeComboBox()
{
    ComboBoxPayload payload;
    payload.editableText = false;
    payload.justification = juce::Justification::centredLeft; // 33
    payload.tooltip = "voice mode";
    // Traced: the leading newline adds nothing, then Unison. The blank line adds a separator, then
    // Split, ended by CR LF. The two-space line ended by CR adds a separator, then Revolver with
    // its spaces, and the trailing newline adds nothing. That gives comboMenu.
    payload.items = "\nUnison\n\nSplit\r\n  \rRevolver  \n";
    payload.textWhenNothingSelected = "(pick one)";
    payload.textWhenNoChoicesAvailable = "(no choices)";
    return payload;
}
// Three items, so the box gets ids 1 to 3, which expectComboBox checks along with the menu.
const juce::StringArray comboMenu { "Unison", "-", "Split", "-", "Revolver  " }; // "-": a separator

GroupPayload makeGroup()
{
    GroupPayload payload;
    // Right reads back as Justification::centredRight.
    payload.textPosition = GroupPayload::right;
    payload.outlineColour = 0x93ffffff;
    payload.textColour = 0xffffffff;
    payload.text = "Random";
    return payload;
}

HyperlinkPayload makeHyperlink()
{
    HyperlinkPayload payload;
    payload.radioGroupId = 3;
    payload.textColour = 0xff00afdb;
    payload.tooltip = "opens the web site";
    payload.text = "quellmark.example";
    payload.url = "https://quellmark.example/zarn";
    return payload;
}

ViewportPayload makeViewport()
{
    ViewportPayload payload;
    payload.verticalScrollbar = true;
    payload.horizontalScrollbar = false;
    payload.scrollbarThickness = 9;
    // Stored as VIEWPORTPAGE, a 400 by 300 record holding one group. The viewport's content takes
    // that record's size.
    payload.layoutName = "ViewportPage";
    return payload;
}

TabbedPayload makeTabbed()
{
    TabbedPayload payload;
    payload.orientation = 1; // TabsAtBottom
    payload.tabBarDepth = 24;
    payload.currentTabIndex = 1;
    // The third tab has no layout name, so it gets no content component. currentTabIndex 1 selects
    // One.
    payload.tabs = { { 0xff2d5f7a, "Zero", "Tab0Page" }, { 0xff7a2d5f, "One", "Tab1Page" }, { 0xff5f7a2d, "Empty", "" } };
    return payload;
}

TreePayload makeTree()
{
    TreePayload payload;
    payload.rootItemVisible = false;
    payload.defaultOpenness = true;
    payload.backgroundColour = 0xff203040;
    payload.linesColour = 0xffa0a0a0;
    payload.tooltip = "presets";
    return payload;
}

ImageButtonPayload makeImageButton()
{
    ImageButtonPayload payload;
    payload.radioGroupId = 2;
    // The button images are 40 by 20, so with proportions kept the drawn area stays at 2:1 inside
    // the button.
    payload.preserveProportions = true;
    payload.opacityNormal = 0.5f;
    payload.opacityOver = 0.75f;
    payload.opacityDown = 1.0f;
    payload.overlayNormal = 0x00000000;
    payload.overlayOver = 0x20ff0000;
    payload.overlayDown = 0x300000ff;
    payload.tooltip = "logo";
    payload.imageNormal = "ButtonNormal";
    payload.imageOver = "ButtonOver";
    payload.imageDown = "ButtonDown";
    return payload;
}

KeyboardPayload makeKeyboard()
{
    KeyboardPayload payload;
    payload.keyWidth = 20.0f;
    payload.lowestKey = 36;
    payload.highestKey = 84;
    payload.scrollButtonsVisible = true;
    payload.octaveForMiddleC = 4;
    payload.whiteNoteColour = 0xffd9d9d9;
    payload.blackNoteColour = 0xff3b3b3b;
    payload.keySeparatorLineColour = 0x66000000;
    payload.mouseOverKeyOverlayColour = 0xa2959595;
    payload.keyDownOverlayColour = 0xa2979797;
    payload.textLabelColour = 0xff000002;
    payload.upDownButtonBackgroundColour = 0xffd3d3d3;
    payload.upDownButtonArrowColour = 0xff000003;
    return payload;
}

// Built once, so the writer and the readback in each expect function share the same values.
const auto textButtonPayload = makeTextButton();
const auto toggleButtonPayload = makeToggleButton();
const auto sliderPayload = makeSlider();
const auto labelPayload = makeLabel();
const auto textEditorPayload = makeTextEditor();
const auto comboBoxPayload = makeComboBox();
const auto groupPayload = makeGroup();
const auto hyperlinkPayload = makeHyperlink();
const auto viewportPayload = makeViewport();
const auto tabbedPayload = makeTabbed();
const auto treePayload = makeTree();
const auto imageButtonPayload = makeImageButton();
const auto keyboardPayload = makeKeyboard();

juce::Image makePicture()
{
    auto image = makeFilledImage (64, 64, juce::Colour (0xff17a4df));
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xfffff000));
    g.fillEllipse (12.0f, 12.0f, 40.0f, 40.0f);
    return image;
}

void addLabelRecord (TestResources& resources, const juce::String& recordName, int width, int height,
                     const juce::String& labelName, const juce::String& text)
{
    ComponentLayoutWriter writer (width, height);
    auto label = makeLabel();
    label.editMode = LabelPayload::notEditable;
    label.text = text;
    // The width is capped at 200: a 220-wide tab page gets 200, and so does the 500-wide INNER
    // record.
    writer.add ({ labelName, 8, 8, juce::jmin (width - 16, 200), 28 }, label); // fits the smallest cell
    resources.addRecord (recordName, writer);
}

// Images and nested records are registered alongside the kinds record. They are the names its
// entries refer to: Picture, the three button images, Inner, ViewportPage, Tab0Page and Tab1Page.
void addKindsRecords (TestResources& resources)
{
    resources.addImage ("PICTURE", makePicture());
    resources.addImage ("BUTTONNORMAL", makeFilledImage (40, 20, juce::Colour (0xff45a200)));
    resources.addImage ("BUTTONOVER", makeFilledImage (40, 20, juce::Colour (0xfffff000)));
    resources.addImage ("BUTTONDOWN", makeFilledImage (40, 20, juce::Colour (0xfffd17ca)));

    addLabelRecord (resources, "INNER", 500, 500, "InnerLabel", "inside a sub-layout");
    addLabelRecord (resources, "TAB0PAGE", 220, 100, "Tab0Label", "first page");
    addLabelRecord (resources, "TAB1PAGE", 220, 100, "Tab1Label", "second page");
    {
        ComponentLayoutWriter page (400, 300);
        auto group = makeGroup();
        group.textPosition = 1; // left, where the viewport shows it
        group.text = "content 400 x 300";
        page.add ({ "PageGroup", 4, 4, 392, 292 }, group);
        resources.addRecord ("VIEWPORTPAGE", page);
    }

    ComponentLayoutWriter writer (kindsWidth, kindsHeight);
    writer.add (placeFor ("KindTextButton", 0), textButtonPayload);
    writer.add (placeFor ("KindToggleButton", 1), toggleButtonPayload);
    writer.add (placeFor ("KindSlider", 2), sliderPayload);
    writer.add (placeFor ("KindLabel", 3), labelPayload);
    writer.add (placeFor ("KindTextEditor", 4), textEditorPayload);
    writer.add (placeFor ("KindComboBox", 5), comboBoxPayload);
    writer.add (placeFor ("KindGroup", 6), groupPayload);
    writer.add (placeFor ("KindSubLayout", 7), SubLayoutPayload { "Inner" });
    writer.add (placeFor ("KindHyperlink", 8), hyperlinkPayload);
    writer.add (placeFor ("KindViewport", 9), viewportPayload);
    writer.add (placeFor ("KindTabbed", 10), tabbedPayload);
    writer.add (placeFor ("KindTree", 11), treePayload);
    // A placement is written with no payload and yields a plain juce::Component.
    writer.add (placeFor ("KindPlacement", 12));
    writer.add (placeFor ("KindImageButton", 13), imageButtonPayload);
    // The reserved kind is written as a bare header. EachKind expects no child from it.
    writer.writeHeader ((int) LayoutKind::reserved, placeFor ("KindReserved", 14));
    writer.add (placeFor ("KindKeyboard", 15), keyboardPayload);
    writer.add (placeFor ("KindImage", 16), ImagePayload { "Picture" });
    resources.addRecord ("KINDS", writer);
}

// A text button subclass made by code: the record configures it and keeps it.
struct OwnTextButton : juce::TextButton
{
};

// The kinds record applied to a parent that already holds what the editor makes by code:
// the keyboard, a text button subclass, a toggle button whose clicks are counted, and
// a component that no entry names.
struct KindsRecord : LayoutFixture
{
    // Resources come first, then the code-made children, and only then the load, so the record
    // meets the existing components. The result is kept in applied rather than asserted, so each
    // test can assert it itself.
    KindsRecord()
    {
        addKindsRecords (resources);
        // Unlisted is named by no entry. It is added first and must stay at the back after
        // loading.
        addChild<juce::Component> ("Unlisted");
        ownTextButton = &addChild<OwnTextButton> ("KindTextButton");
        // The click counter lets expectToggleButton show that the loader set the toggle state
        // without a notification.
        addChild<juce::ToggleButton> ("KindToggleButton").onClick = [this] { ++toggleClicks; };
        addKeyboard ("KindKeyboard");
        applied = load ("Kinds");
    }

    OwnTextButton* ownTextButton = nullptr;
    int toggleClicks = 0;
    // Stays false if the load fails. Every test asserts it before reading children.
    bool applied = false;
};

//==============================================================================
// One row per kind: the child's type and every payload field, read back from JUCE.

struct KindRow
{
    const char* name;
    int kind;
    const char* childName;
    const char* caption; // for the review picture
    // Null for the reserved row, which EachKind returns from before this is called.
    std::function<void (KindsRecord&)> expectPayload;
};

juce::StringArray menuOf (const juce::ComboBox& box)
{
    juce::StringArray texts;
    // Walks the top level of the root menu in order, writing "-" for a separator and the item's
    // text otherwise.
    for (juce::PopupMenu::MenuItemIterator item (*box.getRootMenu()); item.next();)
        texts.add (item.getItem().isSeparator ? "-" : item.getItem().text);
    return texts;
}

struct ImageButtonDrawing
{
    juce::Image image;
    juce::Rectangle<int> area;
    juce::Colour overlay;
    // The value -1 stays when no drawImageButton call came, so a missed paint cannot match a real
    // opacity.
    float opacity = -1.0f;
};

// Remembers how the button asked to draw its image.
struct ImageButtonRecorder : juce::LookAndFeel_V4
{
    void drawImageButton (juce::Graphics&, juce::Image* image, int x, int y, int w, int h,
                          const juce::Colour& overlay, float opacity, juce::ImageButton&) override
    {
        // The image is copied, since the pointer given to the call need not outlive it. A null
        // pointer is recorded as an invalid image.
        last = { image != nullptr ? *image : juce::Image(), { x, y, w, h }, overlay, opacity };
    }

    ImageButtonDrawing last;
};

// The recorder's drawImageButton is reached through a snapshot of the button, which paints it in
// the requested state.
ImageButtonDrawing drawInState (juce::ImageButton& button, juce::Button::ButtonState state)
{
    ImageButtonRecorder recorder;
    button.setLookAndFeel (&recorder);
    button.setState (state);
    button.createComponentSnapshot (button.getLocalBounds());
    // The look and feel is cleared before the local recorder is destroyed, so the button keeps no
    // pointer to it.
    button.setLookAndFeel (nullptr);
    return recorder.last;
}

void expectTextButton (KindsRecord& f)
{
    auto* button = f.find<juce::TextButton> ("KindTextButton");
    ASSERT_NE (button, nullptr);
    // The pointer equals the code-made OwnTextButton, so the loader configured the existing
    // subclass instead of creating a new TextButton.
    EXPECT_EQ (button, f.ownTextButton) << "the code-made subclass is configured, not replaced";
    const auto& p = textButtonPayload;
    EXPECT_EQ (button->getTooltip(), p.tooltip);
    EXPECT_EQ (button->getButtonText(), p.text);
    EXPECT_EQ (button->getConnectedEdgeFlags(), p.connectedEdges);
    EXPECT_EQ (button->getRadioGroupId(), p.radioGroupId);
    expectColour (*button, juce::TextButton::buttonColourId, p.buttonColour);
    expectColour (*button, juce::TextButton::buttonOnColourId, p.buttonOnColour);
    expectColour (*button, juce::TextButton::textColourOffId, p.textOffColour);
    expectColour (*button, juce::TextButton::textColourOnId, p.textOnColour);
}

void expectToggleButton (KindsRecord& f)
{
    auto* button = f.find<juce::ToggleButton> ("KindToggleButton");
    ASSERT_NE (button, nullptr);
    const auto& p = toggleButtonPayload;
    EXPECT_EQ (button->getButtonText(), p.text);
    EXPECT_EQ (button->getTooltip(), p.tooltip);
    EXPECT_EQ (button->getRadioGroupId(), p.radioGroupId);
    EXPECT_EQ (button->getToggleState(), p.toggleState);
    EXPECT_EQ (f.toggleClicks, 0) << "the state is set without a notification";
    expectColour (*button, juce::ToggleButton::textColourId, p.textColour);
}

void expectSlider (KindsRecord& f)
{
    auto* slider = f.find<juce::Slider> ("KindSlider");
    ASSERT_NE (slider, nullptr);
    const auto& p = sliderPayload;
    EXPECT_EQ (slider->getTooltip(), p.tooltip);
    EXPECT_EQ (slider->getMinimum(), p.minimum);
    EXPECT_EQ (slider->getMaximum(), p.maximum);
    EXPECT_EQ (slider->getInterval(), p.interval);
    EXPECT_EQ (slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (slider->isTextBoxEditable(), p.textBoxEditable);
    EXPECT_EQ (slider->getTextBoxWidth(), p.textBoxWidth);
    EXPECT_EQ (slider->getTextBoxHeight(), p.textBoxHeight);
    EXPECT_EQ (slider->getSkewFactor(), p.skewFactor);
    expectColour (*slider, juce::Slider::backgroundColourId, p.backgroundColour);
    expectColour (*slider, juce::Slider::thumbColourId, p.thumbColour);
    expectColour (*slider, juce::Slider::trackColourId, p.trackColour);
    expectColour (*slider, juce::Slider::rotarySliderFillColourId, p.rotaryFillColour);
    expectColour (*slider, juce::Slider::rotarySliderOutlineColourId, p.rotaryOutlineColour);
    expectColour (*slider, juce::Slider::textBoxTextColourId, p.textBoxTextColour);
    expectColour (*slider, juce::Slider::textBoxBackgroundColourId, p.textBoxBackgroundColour);
    expectColour (*slider, juce::Slider::textBoxHighlightColourId, p.textBoxHighlightColour);
    expectColour (*slider, juce::Slider::textBoxOutlineColourId, p.textBoxOutlineColour);
}

void expectLabel (KindsRecord& f)
{
    auto* label = f.find<juce::Label> ("KindLabel");
    ASSERT_NE (label, nullptr);
    const auto& p = labelPayload;
    EXPECT_EQ (label->getText(), p.text);
    EXPECT_EQ (label->getTooltip(), p.tooltip);
    EXPECT_EQ (label->getFont().getTypefaceName(), p.fontName);
    EXPECT_EQ (label->getFont().getHeight(), p.fontHeight);
    EXPECT_EQ (label->getFont().getStyleFlags(), p.fontStyleFlags);
    EXPECT_EQ (label->getJustificationType().getFlags(), p.justification);
    expectColour (*label, juce::Label::backgroundColourId, p.backgroundColour);
    expectColour (*label, juce::Label::textColourId, p.textColour);
    expectColour (*label, juce::Label::outlineColourId, p.outlineColour);
    // The label carries the TextEditor colour ids itself, for the editor it opens when edited.
    expectColour (*label, juce::TextEditor::textColourId, p.editorTextColour);
    expectColour (*label, juce::TextEditor::backgroundColourId, p.editorBackgroundColour);
    expectColour (*label, juce::TextEditor::highlightColourId, p.editorHighlightColour);
    EXPECT_FALSE (label->isEditableOnSingleClick());
    EXPECT_TRUE (label->isEditableOnDoubleClick());
    EXPECT_TRUE (label->doesLossOfFocusDiscardChanges());
}

void expectTextEditor (KindsRecord& f)
{
    auto* editor = f.find<juce::TextEditor> ("KindTextEditor");
    ASSERT_NE (editor, nullptr);
    const auto& p = textEditorPayload;
    EXPECT_EQ (editor->getTooltip(), p.tooltip);
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_TRUE (editor->getReturnKeyStartsNewLine());
    EXPECT_EQ (editor->isReadOnly(), ! p.editable);
    EXPECT_EQ (editor->areScrollbarsShown(), p.scrollbarsShown);
    EXPECT_EQ (editor->isCaretVisible(), p.caretVisible);
    EXPECT_EQ (editor->isPopupMenuEnabled(), p.popupMenuEnabled);
    expectColour (*editor, juce::TextEditor::textColourId, p.textColour);
    expectColour (*editor, juce::TextEditor::backgroundColourId, p.backgroundColour);
    expectColour (*editor, juce::TextEditor::highlightColourId, p.highlightColour);
    expectColour (*editor, juce::TextEditor::outlineColourId, p.outlineColour);
    expectColour (*editor, juce::TextEditor::shadowColourId, p.shadowColour);
    expectColour (*editor, juce::CaretComponent::caretColourId, p.caretColour);
    EXPECT_EQ (editor->getText(), p.text);

    // Word wrap: a long line takes several lines of the editor's width.
    editor->setText (juce::String::repeatedString ("word ", 100), false);
    // One hundred repetitions of "word " in a 220-pixel-wide editor must wrap to more than three
    // lines of the font's height.
    EXPECT_GT (editor->getTextHeight(), 3 * editor->getFont().getHeight());
}

void expectComboBox (KindsRecord& f)
{
    auto* box = f.find<juce::ComboBox> ("KindComboBox");
    ASSERT_NE (box, nullptr);
    const auto& p = comboBoxPayload;
    EXPECT_EQ (box->getTooltip(), p.tooltip);
    EXPECT_EQ (box->isTextEditable(), p.editableText);
    EXPECT_EQ (box->getJustificationType().getFlags(), p.justification);
    EXPECT_EQ (box->getTextWhenNothingSelected(), p.textWhenNothingSelected);
    EXPECT_EQ (box->getTextWhenNoChoicesAvailable(), p.textWhenNoChoicesAvailable);
    EXPECT_EQ (menuOf (*box), comboMenu);
    ASSERT_EQ (box->getNumItems(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ (box->getItemId (index), index + 1);
}

void expectGroup (KindsRecord& f)
{
    auto* group = f.find<juce::GroupComponent> ("KindGroup");
    ASSERT_NE (group, nullptr);
    const auto& p = groupPayload;
    EXPECT_EQ (group->getText(), p.text);
    EXPECT_EQ (group->getTextLabelPosition().getFlags(), juce::Justification::centredRight);
    expectColour (*group, juce::GroupComponent::outlineColourId, p.outlineColour);
    expectColour (*group, juce::GroupComponent::textColourId, p.textColour);
}

void expectSubLayout (KindsRecord& f)
{
    auto* host = f.find ("KindSubLayout");
    ASSERT_NE (host, nullptr);
    // The label is found inside the sub-layout's host, so the nested Inner record was applied to
    // that child.
    auto* inner = dynamic_cast<juce::Label*> (ResourceManager::findChildByName (host, "InnerLabel"));
    ASSERT_NE (inner, nullptr) << "the nested record is applied to the child";
    EXPECT_EQ (inner->getText(), "inside a sub-layout");
}

void expectHyperlink (KindsRecord& f)
{
    auto* link = f.find<juce::HyperlinkButton> ("KindHyperlink");
    ASSERT_NE (link, nullptr);
    const auto& p = hyperlinkPayload;
    EXPECT_EQ (link->getButtonText(), p.text);
    EXPECT_EQ (link->getURL().toString (false), p.url);
    EXPECT_EQ (link->getTooltip(), p.tooltip);
    EXPECT_EQ (link->getRadioGroupId(), p.radioGroupId);
    expectColour (*link, juce::HyperlinkButton::textColourId, p.textColour);
}

void expectViewport (KindsRecord& f)
{
    auto* viewport = f.find<juce::Viewport> ("KindViewport");
    ASSERT_NE (viewport, nullptr);
    const auto& p = viewportPayload;
    EXPECT_EQ (viewport->isVerticalScrollBarShown(), p.verticalScrollbar);
    EXPECT_EQ (viewport->isHorizontalScrollBarShown(), p.horizontalScrollbar);
    EXPECT_EQ (viewport->getScrollBarThickness(), p.scrollbarThickness);

    auto* content = viewport->getViewedComponent();
    ASSERT_NE (content, nullptr);
    // The loader makes the content, names it ViewportContent and gives it the nested record's 400
    // by 300 size, not the viewport's.
    EXPECT_EQ (content->getName(), "ViewportContent");
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    EXPECT_NE (ResourceManager::findChildByName (content, "PageGroup"), nullptr);
}

void expectTabbed (KindsRecord& f)
{
    auto* tabs = f.find<juce::TabbedComponent> ("KindTabbed");
    ASSERT_NE (tabs, nullptr);
    const auto& p = tabbedPayload;
    EXPECT_EQ (tabs->getOrientation(), juce::TabbedButtonBar::TabsAtBottom);
    EXPECT_EQ (tabs->getTabBarDepth(), p.tabBarDepth);
    ASSERT_EQ (tabs->getNumTabs(), 3);
    EXPECT_EQ (tabs->getTabNames(), juce::StringArray ({ "Zero", "One", "Empty" }));
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ (tabs->getTabBackgroundColour (index).getARGB(), p.tabs[(size_t) index].tabColour);

    for (const auto* page : { "Tab0", "Tab1" })
    {
        // The digit in the page name gives the tab index: "Tab0"[3] is '0', so 0, and "Tab1" gives
        // 1.
        const auto index = page[3] - '0';
        auto* content = tabs->getTabContentComponent (index);
        ASSERT_NE (content, nullptr) << page;
        EXPECT_EQ (content->getName(), juce::String (page) + "Content");
        EXPECT_NE (ResourceManager::findChildByName (content, juce::String (page) + "Label"), nullptr);
    }
    // The third tab, whose layout name is empty, has no content component.
    EXPECT_EQ (tabs->getTabContentComponent (2), nullptr) << "no layout name, no content";
    EXPECT_EQ (tabs->getCurrentTabIndex(), p.currentTabIndex);
}

void expectTree (KindsRecord& f)
{
    auto* tree = f.find<juce::TreeView> ("KindTree");
    ASSERT_NE (tree, nullptr);
    const auto& p = treePayload;
    EXPECT_EQ (tree->getTooltip(), p.tooltip);
    EXPECT_EQ (tree->isRootItemVisible(), p.rootItemVisible);
    EXPECT_EQ (tree->areItemsOpenByDefault(), p.defaultOpenness);
    expectColour (*tree, juce::TreeView::backgroundColourId, p.backgroundColour);
    expectColour (*tree, juce::TreeView::linesColourId, p.linesColour);
}

void expectPlacement (KindsRecord& f)
{
    auto* placed = f.find ("KindPlacement");
    ASSERT_NE (placed, nullptr);
    // The exact type must be juce::Component, not any subclass of it.
    EXPECT_EQ (typeid (*placed), typeid (juce::Component)) << "a plain component";
}

void expectImageButton (KindsRecord& f)
{
    auto* button = f.find<juce::ImageButton> ("KindImageButton");
    ASSERT_NE (button, nullptr);
    const auto& p = imageButtonPayload;
    EXPECT_EQ (button->getTooltip(), p.tooltip);
    EXPECT_EQ (button->getRadioGroupId(), p.radioGroupId);

    const struct
    {
        juce::Button::ButtonState state;
        const juce::String& imageName;
        float opacity;
        LayoutColour overlay;
    } states[] = {
        { juce::Button::buttonNormal, p.imageNormal, p.opacityNormal, p.overlayNormal },
        { juce::Button::buttonOver, p.imageOver, p.opacityOver, p.overlayOver },
        { juce::Button::buttonDown, p.imageDown, p.opacityDown, p.overlayDown },
    };
    // Each state is drawn in turn, and the image, opacity and overlay passed to the look and feel
    // must be that state's.
    for (const auto& expected : states)
    {
        const auto drawing = drawInState (*button, expected.state);
        // Image equality compares the shared pixel data, so the button holds the very image the
        // manager returns for the name.
        EXPECT_TRUE (drawing.image == f.manager->getImage (expected.imageName)) << expected.imageName;
        EXPECT_EQ (drawing.opacity, expected.opacity) << expected.imageName;
        EXPECT_EQ (drawing.overlay.getARGB(), expected.overlay) << expected.imageName;

        // Rescaled to the button, keeping the images' 2:1 proportions.
        EXPECT_EQ (drawing.area.getWidth(), button->getWidth()) << expected.imageName;
        // Twice as wide as high: the 40 by 20 images keep their proportions once fitted to the
        // button.
        EXPECT_EQ (drawing.area.getWidth(), 2 * drawing.area.getHeight()) << expected.imageName;
    }
}

void expectKeyboard (KindsRecord& f)
{
    auto* keyboard = f.find<juce::MidiKeyboardComponent> ("KindKeyboard");
    ASSERT_NE (keyboard, nullptr);
    const auto& p = keyboardPayload;
    EXPECT_EQ (keyboard->getKeyWidth(), p.keyWidth);
    EXPECT_EQ (keyboard->getRangeStart(), p.lowestKey);
    EXPECT_EQ (keyboard->getRangeEnd(), p.highestKey);
    EXPECT_EQ (keyboard->getOctaveForMiddleC(), p.octaveForMiddleC);

    // Its keys are wider than it is, so the scroll buttons show when allowed.
    auto scrollButtonsShown = 0;
    // Keys 36 to 84 include 29 white keys, which at 20 pixels need 580 pixels against the cell's
    // 220. The keyboard's children, its scroll buttons, must therefore show.
    for (const auto* button : keyboard->getChildren())
        scrollButtonsShown += button->isVisible() ? 1 : 0;
    EXPECT_GT (scrollButtonsShown, 0);

    expectColour (*keyboard, juce::MidiKeyboardComponent::whiteNoteColourId, p.whiteNoteColour);
    expectColour (*keyboard, juce::MidiKeyboardComponent::blackNoteColourId, p.blackNoteColour);
    expectColour (*keyboard, juce::MidiKeyboardComponent::keySeparatorLineColourId, p.keySeparatorLineColour);
    expectColour (*keyboard, juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, p.mouseOverKeyOverlayColour);
    expectColour (*keyboard, juce::MidiKeyboardComponent::keyDownOverlayColourId, p.keyDownOverlayColour);
    expectColour (*keyboard, juce::MidiKeyboardComponent::textLabelColourId, p.textLabelColour);
    expectColour (*keyboard, juce::KeyboardComponentBase::upDownButtonBackgroundColourId, p.upDownButtonBackgroundColour);
    expectColour (*keyboard, juce::KeyboardComponentBase::upDownButtonArrowColourId, p.upDownButtonArrowColour);
    // The payload has no shadow colour, and the loader leaves that colour unset on the keyboard.
    EXPECT_FALSE (keyboard->isColourSpecified (juce::MidiKeyboardComponent::shadowColourId));
}

void expectImage (KindsRecord& f)
{
    auto* image = f.find<juce::ImageComponent> ("KindImage");
    ASSERT_NE (image, nullptr);
    EXPECT_TRUE (image->getImage().isValid());
    EXPECT_TRUE (image->getImage() == f.manager->getImage ("Picture"));
}

const KindRow kindRows[] = {
    { "Kind00TextButton", 0, "KindTextButton", "0 text button (code-made subclass)", expectTextButton },
    { "Kind01ToggleButton", 1, "KindToggleButton", "1 toggle button", expectToggleButton },
    { "Kind02Slider", 2, "KindSlider", "2 slider", expectSlider },
    { "Kind03Label", 3, "KindLabel", "3 label", expectLabel },
    { "Kind04TextEditor", 4, "KindTextEditor", "4 text editor", expectTextEditor },
    { "Kind05ComboBox", 5, "KindComboBox", "5 combo box", expectComboBox },
    { "Kind06Group", 6, "KindGroup", "6 group", expectGroup },
    { "Kind07SubLayout", 7, "KindSubLayout", "7 sub-layout", expectSubLayout },
    { "Kind08Hyperlink", 8, "KindHyperlink", "8 hyperlink", expectHyperlink },
    { "Kind09Viewport", 9, "KindViewport", "9 viewport", expectViewport },
    { "Kind10Tabbed", 10, "KindTabbed", "10 tabbed component", expectTabbed },
    { "Kind11Tree", 11, "KindTree", "11 tree view", expectTree },
    { "Kind12Placement", 12, "KindPlacement", "12 placement (plain component)", expectPlacement },
    { "Kind13ImageButton", 13, "KindImageButton", "13 image button", expectImageButton },
    { "Kind14Reserved", 14, "KindReserved", "14 reserved: places nothing", nullptr },
    { "Kind15Keyboard", 15, "KindKeyboard", "15 keyboard (code-made)", expectKeyboard },
    { "Kind16Image", 16, "KindImage", "16 image", expectImage },
};

struct EachKind : KindsRecord, ::testing::WithParamInterface<KindRow>
{
};

// The fixture builds and loads the whole kinds record for every row, so rows do not depend on each
// other.
TEST_P (EachKind, IsPlacedAndConfiguredFromItsEntry)
{
    const auto& row = GetParam();
    ASSERT_TRUE (applied);

    auto* child = find (row.childName);
    // The reserved entry makes no child, so only its absence is checked.
    if (row.kind == (int) LayoutKind::reserved)
    {
        EXPECT_EQ (child, nullptr);
        return;
    }

    ASSERT_NE (child, nullptr);
    const auto expected = placeFor (row.childName, row.kind);
    // The bounds are recomputed through placeFor, the same function that wrote the entry, so the
    // grid arithmetic and the test cannot drift apart.
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (expected.x, expected.y, expected.width, expected.height));
    EXPECT_EQ (child->getExplicitFocusOrder(), row.kind + 1);
    EXPECT_TRUE (child->isVisible());
    row.expectPayload (*this);
}

INSTANTIATE_TEST_SUITE_P (Rows, EachKind, ::testing::ValuesIn (kindRows), rowName);

//==============================================================================

TEST_F (KindsRecord, SizesTheParent)
{
    ASSERT_TRUE (applied);
    // The record's size of 960 by 850 becomes the parent's bounds at 0,0.
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (0, 0, kindsWidth, kindsHeight));
}

TEST_F (KindsRecord, NamedChildrenStackInEntryOrderAboveTheOthers)
{
    ASSERT_TRUE (applied);
    // Unlisted is at the back, then every entry-named child in entry order, code-made ones
    // included, with no name for the reserved kind.
    juce::StringArray expected { "Unlisted" };
    for (const auto& row : kindRows)
        if (row.kind != (int) LayoutKind::reserved)
            expected.add (row.childName);

    EXPECT_EQ (getChildNames(), expected);

    // Shuffled by code, then loaded again: the same children, stacked as before.
    juce::Array<juce::Component*> before;
    for (auto* child : parent.getChildren())
        before.add (child);
    // Three children are moved out of place before the same record is loaded again.
    find ("KindImage")->toBack();
    find ("Unlisted")->toFront (false);
    find ("KindSlider")->toBack();

    ASSERT_TRUE (load ("Kinds"));
    EXPECT_EQ (getChildNames(), expected);
    // The same pointers at the same indices show that the reload restacked the existing children
    // rather than recreating them.
    for (int index = 0; index < before.size(); ++index)
        EXPECT_EQ (parent.getChildComponent (index), before[index]) << index;
}

TEST_F (KindsRecord, ASecondLoadAddsItemsAndTabsAgainAndReplacesViewportContent)
{
    ASSERT_TRUE (applied);
    auto* viewport = find<juce::Viewport> ("KindViewport");
    const juce::Component::SafePointer<juce::Component> oldContent (viewport->getViewedComponent());
    // Safe pointers turn null when their component is deleted, which shows whether the reload
    // freed the old content and its children.
    const juce::Component::SafePointer<juce::Component> oldPageGroup (ResourceManager::findChildByName (oldContent, "PageGroup"));
    ASSERT_NE (oldPageGroup, nullptr);

    ASSERT_TRUE (load ("Kinds"));

    EXPECT_EQ (oldContent, nullptr) << "the viewport deleted its old content";
    EXPECT_EQ (oldPageGroup, nullptr) << "and the content deleted what its record made";
    ASSERT_NE (viewport->getViewedComponent(), nullptr);
    EXPECT_EQ (viewport->getViewedComponent()->getName(), "ViewportContent");

    // The box already holds items, so the record's leading blank line now separates.
    auto twice = comboMenu;
    twice.add ("-");
    twice.addArray (comboMenu);
    EXPECT_EQ (menuOf (*find<juce::ComboBox> ("KindComboBox")), twice);

    auto* tabs = find<juce::TabbedComponent> ("KindTabbed");
    // Tabs are appended too, so all three appear twice.
    EXPECT_EQ (tabs->getTabNames(), juce::StringArray ({ "Zero", "One", "Empty", "Zero", "One", "Empty" }));
}

// Headless snapshot for a person to look at: every kind in its cell under its caption,
// each child framed so that the invisible placement shows too.
TEST_F (KindsRecord, ReviewPictureShowsEveryKind)
{
    ASSERT_TRUE (applied);

    juce::Image picture (juce::Image::ARGB, kindsWidth, kindsHeight, true);
    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff323e44));
        // The parent's own snapshot is drawn over the dark fill, and the captions and frames are
        // added on top.
        g.drawImageAt (parent.createComponentSnapshot (parent.getLocalBounds()), 0, 0);
        g.setFont (14.0f);

        for (const auto& row : kindRows)
        {
            const auto cell = cellOf (row.kind);
            g.setColour (juce::Colours::white);
            g.drawText (row.caption, cell.withHeight (captionHeight).reduced (cellMargin, 0), juce::Justification::centredLeft);

            const auto where = placeFor (row.childName, row.kind);
            g.setColour (juce::Colours::white.withAlpha (0.35f));
            // The frame is one pixel outside each child's place, so a placement with nothing drawn
            // still shows.
            g.drawRect (juce::Rectangle<int> (where.x, where.y, where.width, where.height).expanded (1));
        }
    }

    // The folder's path is printed when writing fails, to show where the picture was to go.
    EXPECT_TRUE (writeReviewPicture (picture, "layout-kinds.png")) << getReviewFolder().getFullPathName();
}

//==============================================================================

TEST_F (LayoutFixture, AnEightByteRecordOnlySizesTheParent)
{
    auto& child = addChild<juce::Label> ("Untouched");
    child.setBounds (5, 6, 7, 8);
    // A bare writer's record holds only the parent's size.
    resources.addRecord ("SIZEONLY", ComponentLayoutWriter (640, 480));

    EXPECT_TRUE (load ("SizeOnly"));
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
    // The existing child is neither counted again nor moved, so a record with no entries touches
    // only the parent's size.
    EXPECT_EQ (parent.getNumChildComponents(), 1);
    EXPECT_EQ (child.getBounds(), juce::Rectangle<int> (5, 6, 7, 8));
}

TEST_F (LayoutFixture, AMissingRecordLeavesTheParentAlone)
{
    parent.setBounds (1, 2, 3, 4);
    // A record that does not exist fails, and the parent keeps its earlier bounds.
    EXPECT_FALSE (load ("NoSuchLayout"));
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

TEST_F (LayoutFixture, AMissingChildIsCreatedNamedAndShown)
{
    ComponentLayoutWriter writer (100, 100);
    // The sixth field, 3, is the focus order that the created label must carry.
    writer.add ({ "NewLabel", 1, 2, 30, 40, 3 }, makeLabel());
    resources.addRecord ("ONELABEL", writer);

    ASSERT_TRUE (load ("OneLabel"));
    auto* label = find<juce::Label> ("NewLabel");
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isVisible());
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 2, 30, 40));
    EXPECT_EQ (label->getExplicitFocusOrder(), 3);
}

//==============================================================================
// A clash: the entry at index k names a child of a type that does not fit. The record
// holds a placement and a label before it and a placement after it.

struct ClashRow
{
    const char* name;
    std::function<juce::Component*()> makeExisting;
    std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> writeEntry;
    int clashIndex; // entries before it: this many of "Before0", "Before1"
};

template <typename T>
juce::Component* make()
{
    return new T();
}

template <typename Payload>
std::function<void (ComponentLayoutWriter&, const LayoutPlace&)> entryWith (Payload payload)
{
    return [payload] (ComponentLayoutWriter& writer, const LayoutPlace& where) { writer.add (where, payload); };
}

const ClashRow clashRows[] = {
    { "TextButtonEntryOnALabelAtIndex0", make<juce::Label>, entryWith (makeTextButton()), 0 },
    { "SliderEntryOnAComboBoxAtIndex1", make<juce::ComboBox>, entryWith (makeSlider()), 1 },
    { "ImageEntryOnAnImageButtonAtIndex2", make<juce::ImageButton>, entryWith (ImagePayload { "Picture" }), 2 },
    { "KeyboardEntryOnASliderAtIndex2", make<juce::Slider>, entryWith (makeKeyboard()), 2 },
    { "TabbedEntryOnAViewportAtIndex2", make<juce::Viewport>, entryWith (makeTabbed()), 2 },
};

struct Clash : LayoutFixture, ::testing::WithParamInterface<ClashRow>
{
};

TEST_P (Clash, StopsWithFalseKeepingTheEntriesBefore)
{
    const auto& row = GetParam();
    auto* existing = row.makeExisting();
    existing->setName ("Clash");
    existing->setBounds (1, 1, 1, 1);
    parent.addAndMakeVisible (existing);

    ComponentLayoutWriter writer (300, 200);
    auto label = makeLabel();
    label.text = "applied";
    // The labels before the clash are named Before0, Before1 and so on, each 20 pixels lower:
    // index 1 sits at y 30.
    for (int index = 0; index < row.clashIndex; ++index)
        writer.add ({ "Before" + juce::String (index), 10, 10 + 20 * index, 100, 16 }, label);
    row.writeEntry (writer, { "Clash", 50, 50, 60, 60 });
    writer.add ({ "After", 0, 0, 10, 10 });
    resources.addRecord ("CLASHING", writer);

    EXPECT_FALSE (load ("Clashing"));

    // The parent is sized from the record even though the load then fails, so the size is applied
    // before the entries are read.
    EXPECT_EQ (parent.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    for (int index = 0; index < row.clashIndex; ++index)
    {
        auto* before = find<juce::Label> ("Before" + juce::String (index));
        ASSERT_NE (before, nullptr) << index;
        EXPECT_EQ (before->getText(), "applied");
    }
    EXPECT_EQ (find ("Clash"), existing);
    EXPECT_EQ (existing->getBounds(), juce::Rectangle<int> (1, 1, 1, 1));
    EXPECT_EQ (find ("After"), nullptr);
    // The child count is the labels before the clash plus the clashing child. After was never
    // created.
    EXPECT_EQ (parent.getNumChildComponents(), row.clashIndex + 1);
}

INSTANTIATE_TEST_SUITE_P (Rows, Clash, ::testing::ValuesIn (clashRows), rowName);

//==============================================================================
// Kinds outside 0..16 are read and applied like kind 12: no payload, any child type.

struct OddKindRow
{
    const char* name;
    int kind;
};

// Both ends of int are included, so the kind is not used as an index or in sums without a bound
// check.
const OddKindRow oddKindRows[] = {
    { "MinusOne", -1 },
    { "Seventeen", 17 },
    { "Largest", std::numeric_limits<int>::max() },
    { "Smallest", std::numeric_limits<int>::min() },
};

struct OddKind : LayoutFixture, ::testing::WithParamInterface<OddKindRow>
{
};

TEST_P (OddKind, PlacesLikeKind12)
{
    auto& existing = addChild<juce::Label> ("Existing");
    ComponentLayoutWriter writer (200, 200);
    // The header carries a focus order of 5, which must be applied to the existing label of any
    // type.
    writer.writeHeader (GetParam().kind, { "Existing", 1, 2, 3, 4, 5 });
    writer.writeHeader (GetParam().kind, { "Created", 6, 7, 8, 9 });
    writer.add ({ "Next", 10, 11, 12, 13 });
    resources.addRecord ("ODD", writer);

    ASSERT_TRUE (load ("Odd"));
    EXPECT_EQ (find ("Existing"), &existing) << "any type is accepted";
    EXPECT_EQ (existing.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (existing.getExplicitFocusOrder(), 5);

    auto* created = find ("Created");
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (typeid (*created), typeid (juce::Component));
    EXPECT_EQ (created->getBounds(), juce::Rectangle<int> (6, 7, 8, 9));
    // Next exists only if the entry right after the odd kind was read, so the odd kind consumed no
    // payload bytes.
    EXPECT_NE (find ("Next"), nullptr) << "no payload was read";
    EXPECT_EQ (getChildNames(), juce::StringArray ({ "Existing", "Created", "Next" }));
}

INSTANTIATE_TEST_SUITE_P (Rows, OddKind, ::testing::ValuesIn (oddKindRows), rowName);

//==============================================================================
// Payload rules, one record per row.

struct LabelEditRow
{
    const char* name;
    int editMode;
    bool discardsOnEntry;
    bool singleClick, doubleClick, discards;
};

// Only modes 1 and 2 make the label editable. The entry's discard flag reads back only with them;
// rows with other modes write true and read back false.
const LabelEditRow labelEditRows[] = {
    { "SingleClick", 1, true, true, false, true },
    { "DoubleClick", 2, false, false, true, false },
    { "ZeroIsNotEditableAndKeepsChanges", 0, true, false, false, false },
    { "OtherValuesAreNotEditable", 3, true, false, false, false },
    { "NegativeIsNotEditable", -1, true, false, false, false },
};

struct LabelEditMode : LayoutFixture, ::testing::WithParamInterface<LabelEditRow>
{
};

TEST_P (LabelEditMode, SetsEditingAndLossOfFocus)
{
    const auto& row = GetParam();
    auto payload = makeLabel();
    payload.editMode = row.editMode;
    payload.lossOfFocusDiscardsChanges = row.discardsOnEntry;
    ComponentLayoutWriter writer (100, 40);
    writer.add ({ "Label", 0, 0, 100, 40 }, payload);
    resources.addRecord ("LABEL", writer);

    ASSERT_TRUE (load ("Label"));
    auto* label = find<juce::Label> ("Label");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->isEditableOnSingleClick(), row.singleClick);
    EXPECT_EQ (label->isEditableOnDoubleClick(), row.doubleClick);
    EXPECT_EQ (label->doesLossOfFocusDiscardChanges(), row.discards);
}

INSTANTIATE_TEST_SUITE_P (Rows, LabelEditMode, ::testing::ValuesIn (labelEditRows), rowName);

struct ComboItemsRow
{
    const char* name;
    const char* existingItem; // null: an empty box
    const char* items;
    juce::StringArray menu;   // "-" for a separator
};

// Four line breaks between a and b, one of them CR LF, still give a single separator. An empty
// string adds no items.
const ComboItemsRow comboItemsRows[] = {
    { "BlankLineSeparates", nullptr, "a\n\nb", { "a", "-", "b" } },
    { "LeadingBlankLineAddsNothing", nullptr, "\na", { "a" } },
    { "TrailingBlankLineAddsNothing", nullptr, "a\n\n", { "a" } },
    { "SeveralBlankLinesMakeOneSeparator", nullptr, "a\n\n\r\n\nb", { "a", "-", "b" } },
    { "WhiteSpaceLineIsBlank", nullptr, "a\n \t\nb", { "a", "-", "b" } },
    { "LinesEndAtLfCrLfOrCr", nullptr, "a\r\nb\rc\nd", { "a", "b", "c", "d" } },
    { "ItemsKeepTheirSpaces", nullptr, " a \n\tb", { " a ", "\tb" } },
    { "BlankLineAfterExistingItemSeparates", "x", "\na", { "x", "-", "a" } },
    { "NoItems", nullptr, "", {} },
};

struct ComboItems : LayoutFixture, ::testing::WithParamInterface<ComboItemsRow>
{
};

TEST_P (ComboItems, AddsItemsAndSeparators)
{
    const auto& row = GetParam();
    auto& box = addChild<juce::ComboBox> ("Box");
    if (row.existingItem != nullptr)
        box.addItem (row.existingItem, 100);

    auto payload = makeComboBox();
    payload.items = row.items;
    ComponentLayoutWriter writer (100, 40);
    writer.add ({ "Box", 0, 0, 100, 24 }, payload);
    resources.addRecord ("COMBO", writer);

    ASSERT_TRUE (load ("Combo"));
    EXPECT_EQ (menuOf (box), row.menu);

    // The record's items count their ids from 1.
    const auto firstOwn = row.existingItem != nullptr ? 1 : 0;
    for (int index = firstOwn; index < box.getNumItems(); ++index)
        EXPECT_EQ (box.getItemId (index), index - firstOwn + 1);
}

INSTANTIATE_TEST_SUITE_P (Rows, ComboItems, ::testing::ValuesIn (comboItemsRows), rowName);

struct TextEditorModeRow
{
    const char* name;
    int mode;
    bool multiLine, returnKeyStartsNewLine;
};

// Mode 0 is single-line, 1 is multi-line without the return key, and 2 is multi-line with it.
const TextEditorModeRow textEditorModeRows[] = {
    { "SingleLine", 0, false, false },
    { "MultiLine", 1, true, false },
    { "MultiLineWithReturn", 2, true, true },
};

struct TextEditorMode : LayoutFixture, ::testing::WithParamInterface<TextEditorModeRow>
{
};

TEST_P (TextEditorMode, SetsLinesAndReturnKey)
{
    const auto& row = GetParam();
    auto payload = makeTextEditor();
    payload.multiLineMode = row.mode;
    ComponentLayoutWriter writer (100, 40);
    writer.add ({ "Editor", 0, 0, 100, 40 }, payload);
    resources.addRecord ("EDITOR", writer);

    ASSERT_TRUE (load ("Editor"));
    auto* editor = find<juce::TextEditor> ("Editor");
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->isMultiLine(), row.multiLine);
    EXPECT_EQ (editor->getReturnKeyStartsNewLine(), row.returnKeyStartsNewLine);
}

INSTANTIATE_TEST_SUITE_P (Rows, TextEditorMode, ::testing::ValuesIn (textEditorModeRows), rowName);

struct GroupPositionRow
{
    const char* name;
    int textPosition;
    int justification;
};

// Position 0 is centred, 2 is right, and 1 and any other value are left.
const GroupPositionRow groupPositionRows[] = {
    { "ZeroIsCentred", 0, juce::Justification::centred },
    { "TwoIsRight", 2, juce::Justification::centredRight },
    { "OneIsLeft", 1, juce::Justification::centredLeft },
    { "OthersAreLeft", -7, juce::Justification::centredLeft },
};

struct GroupPosition : LayoutFixture, ::testing::WithParamInterface<GroupPositionRow>
{
};

TEST_P (GroupPosition, PlacesTheText)
{
    const auto& row = GetParam();
    auto payload = makeGroup();
    payload.textPosition = row.textPosition;
    ComponentLayoutWriter writer (100, 40);
    writer.add ({ "Group", 0, 0, 100, 40 }, payload);
    resources.addRecord ("GROUP", writer);

    ASSERT_TRUE (load ("Group"));
    auto* group = find<juce::GroupComponent> ("Group");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getTextLabelPosition().getFlags(), row.justification);
}

INSTANTIATE_TEST_SUITE_P (Rows, GroupPosition, ::testing::ValuesIn (groupPositionRows), rowName);

TEST_F (LayoutFixture, KeyboardScrollButtonsStayHiddenWhenTheRecordSaysSo)
{
    auto& keyboard = addKeyboard ("Keyboard");
    auto payload = makeKeyboard();
    payload.scrollButtonsVisible = false;
    ComponentLayoutWriter writer (200, 100);
    writer.add ({ "Keyboard", 0, 0, 200, 90 }, payload);
    resources.addRecord ("KEYBOARD", writer);

    ASSERT_TRUE (load ("Keyboard"));
    for (const auto* button : keyboard.getChildren())
        EXPECT_FALSE (button->isVisible());
    // The lowest visible key is the payload's lowest key, 36, after the load.
    EXPECT_EQ (keyboard.getLowestVisibleKey(), payload.lowestKey);
}

TEST_F (LayoutFixture, ASubLayoutKeepsACodeMadeChildOfAnyTypeAndTheEntrySizeWins)
{
    auto& host = addChild<juce::Label> ("Host");
    ComponentLayoutWriter inner (500, 500);
    inner.add ({ "InnerChild", 1, 1, 10, 10 });
    resources.addRecord ("INNER", inner);
    ComponentLayoutWriter outer (300, 300);
    outer.add ({ "Host", 20, 30, 40, 50 }, SubLayoutPayload { "Inner" });
    resources.addRecord ("OUTER", outer);

    ASSERT_TRUE (load ("Outer"));
    EXPECT_EQ (find ("Host"), &host);
    // The host keeps the entry's 40 by 50 rather than the nested record's 500 by 500, and it is
    // still the code-made label.
    EXPECT_EQ (host.getBounds(), juce::Rectangle<int> (20, 30, 40, 50));
    EXPECT_NE (ResourceManager::findChildByName (&host, "InnerChild"), nullptr);
}

// The owner frees what records made, also inside children that code made, and leaves
// those children and JUCE's own inner components alone.
TEST_F (LayoutFixture, WhatRecordsMadeIsFreedWithoutTouchingTheRest)
{
    ComponentLayoutWriter inner (50, 50);
    inner.add ({ "InnerChild", 1, 1, 10, 10 });
    inner.add ({ "InnerLabel", 1, 12, 40, 10 }, makeLabel());
    resources.addRecord ("INNER", inner);
    ComponentLayoutWriter outer (300, 300);
    outer.add ({ "Keys", 0, 0, 200, 90 }, SubLayoutPayload { "Inner" });
    outer.add ({ "Made", 0, 100, 10, 10 });
    resources.addRecord ("OUTER", outer);

    auto& keyboard = addKeyboard ("Keys");
    // Counted before loading, so the keyboard's own children can be told from the two the nested
    // record adds.
    const auto ownChildren = keyboard.getNumChildComponents(); // its scroll buttons
    ASSERT_TRUE (load ("Outer"));
    const juce::Component::SafePointer<juce::Component> innerChild (ResourceManager::findChildByName (&keyboard, "InnerChild"));
    ASSERT_NE (innerChild, nullptr);
    // The two are InnerChild and InnerLabel from the Inner record, placed inside the code-made
    // keyboard.
    ASSERT_EQ (keyboard.getNumChildComponents(), ownChildren + 2);

    // This frees every component a record made under the parent, nested ones included, and leaves
    // code-made children in place.
    LayoutContainer::deleteCreatedByLayout (parent);
    EXPECT_EQ (innerChild, nullptr);
    EXPECT_EQ (keyboard.getNumChildComponents(), ownChildren);
    // Made is gone and only the code-made keyboard Keys remains.
    EXPECT_EQ (getChildNames(), juce::StringArray ({ "Keys" }));

    // A container parent does the same when it goes.
    juce::Component::SafePointer<juce::Component> again;
    {
        LayoutContainer owner;
        auto* host = new juce::Slider();
        host->setName ("Keys");
        owner.addAndMakeVisible (host);
        ASSERT_TRUE (manager->loadComponentLayout (&owner, "Outer"));
        again = ResourceManager::findChildByName (host, "InnerChild");
        ASSERT_NE (again, nullptr);
    }
    // The owner's destruction at the end of the block freed what the Outer record made inside the
    // host.
    EXPECT_EQ (again, nullptr);
}

TEST_F (LayoutFixture, MissingNestedRecordsLeaveTheirComponentsEmpty)
{
    auto tabs = makeTabbed();
    tabs.tabs = { { 0xff000000, "Missing", "NoSuchPage" } };
    auto viewport = makeViewport();
    viewport.layoutName = "NoSuchPage";
    ComponentLayoutWriter writer (300, 300);
    writer.add ({ "Sub", 0, 0, 10, 10 }, SubLayoutPayload { "NoSuchPage" });
    writer.add ({ "View", 0, 0, 10, 10 }, viewport);
    writer.add ({ "Tabs", 0, 0, 10, 10 }, tabs);
    writer.add ({ "After", 0, 0, 10, 10 });
    resources.addRecord ("MISSINGPAGES", writer);

    ASSERT_TRUE (load ("MissingPages"));
    EXPECT_EQ (find ("Sub")->getNumChildComponents(), 0);
    auto* content = find<juce::Viewport> ("View")->getViewedComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getNumChildComponents(), 0);
    auto* page = find<juce::TabbedComponent> ("Tabs")->getTabContentComponent (0);
    ASSERT_NE (page, nullptr);
    // The tab's content component is still made and named Tab0Content, but it stays empty because
    // NoSuchPage does not exist.
    EXPECT_EQ (page->getName(), "Tab0Content");
    EXPECT_EQ (page->getNumChildComponents(), 0);
    // After is created, so the missing nested records did not stop the load.
    EXPECT_NE (find ("After"), nullptr);
}

} // namespace
