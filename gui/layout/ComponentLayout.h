#pragma once

// The binary layout record that sizes a parent component and places and configures its
// children (COMPONENT resources). All numbers are little-endian.
//
//   record   int width, int height, then entries up to the end (no count, no end marker)
//   entry    int kind, int x, int y, int width, int height, int focusOrder, string name,
//            then the payload of the kind (the structs below, fields in file order)
//
// Field types: int (4 bytes, signed), colour (4 bytes, ARGB with alpha in the top byte),
// float (4), double (8), bool (1 byte, non-zero is true), string (UTF-8 ended by one 0 byte).
// Colours are given to the child's setColour under the JUCE colour id named beside each.
//
// ComponentLayoutWriter writes these records, ComponentLayoutReader reads them, and
// ResourceManager::loadComponentLayout applies them. Only juce_core is needed here, so a
// build-time generator can write records without the GUI modules.

#include <juce_core/juce_core.h>

#include <vector>

namespace Quellmark::Resources
{

// The kind of an entry: which child type it finds or creates and which payload follows.
// A kind outside 0..16 is read and applied as placement.
enum class LayoutKind : int
{
    textButton = 0,   // juce::TextButton, TextButtonPayload
    toggleButton = 1, // juce::ToggleButton, ToggleButtonPayload
    slider = 2,       // juce::Slider, SliderPayload
    label = 3,        // juce::Label, LabelPayload
    textEditor = 4,   // juce::TextEditor, TextEditorPayload
    comboBox = 5,     // juce::ComboBox, ComboBoxPayload
    group = 6,        // juce::GroupComponent, GroupPayload
    subLayout = 7,    // any component, SubLayoutPayload: a record applied to the child
    hyperlink = 8,    // juce::HyperlinkButton, HyperlinkPayload
    viewport = 9,     // juce::Viewport, ViewportPayload
    tabbed = 10,      // juce::TabbedComponent, TabbedPayload
    tree = 11,        // juce::TreeView, TreePayload
    placement = 12,   // any component, no payload: the entry only places the child
    imageButton = 13, // juce::ImageButton, ImageButtonPayload
    reserved = 14,    // no payload; places nothing
    keyboard = 15,    // an existing juce::MidiKeyboardComponent, KeyboardPayload
    image = 16,       // juce::ImageComponent, ImagePayload
};

// The largest distance in pixels a record may give: positions and sizes of the record and
// its entries, slider text boxes, tab bars, scrollbars and keys lie within plus or minus
// this. Far beyond any screen, and small enough that JUCE's sums of them stay in an int.
constexpr int maxLayoutPixels = 1 << 20;

using LayoutColour = juce::uint32; // ARGB

// Where an entry puts its child (the entry header without the kind).
struct LayoutPlace
{
    juce::String name;
    int x = 0, y = 0, width = 0, height = 0;
    int focusOrder = 0;
};

struct LayoutEntryHeader
{
    int kind = 0;
    LayoutPlace place;
};

struct TextButtonPayload
{
    int radioGroupId = 0;
    int connectedEdges = 0;         // juce::Button::ConnectedEdgeFlags
    LayoutColour buttonOnColour = 0; // 0x1000101 TextButton::buttonOnColourId
    LayoutColour buttonColour = 0;  // 0x1000100 TextButton::buttonColourId
    LayoutColour textOnColour = 0;  // 0x1000103 TextButton::textColourOnId
    LayoutColour textOffColour = 0; // 0x1000102 TextButton::textColourOffId
    juce::String tooltip;
    juce::String text;
};

struct ToggleButtonPayload
{
    int radioGroupId = 0;
    bool toggleState = false;
    LayoutColour textColour = 0; // 0x1006501 ToggleButton::textColourId
    juce::String tooltip;
    juce::String text;
};

struct SliderPayload
{
    double minimum = 0.0, maximum = 1.0, interval = 0.0; // interval 0: continuous
    int style = 0;                                        // juce::Slider::SliderStyle, 0..12
    int textBoxPosition = 0;                              // juce::Slider::TextEntryBoxPosition, 0..4
    bool textBoxEditable = false;
    int textBoxWidth = 80, textBoxHeight = 20;
    double skewFactor = 1.0;
    LayoutColour backgroundColour = 0;     // 0x1001200
    LayoutColour thumbColour = 0;          // 0x1001300
    LayoutColour trackColour = 0;          // 0x1001310
    LayoutColour rotaryFillColour = 0;     // 0x1001311
    LayoutColour rotaryOutlineColour = 0;  // 0x1001312
    LayoutColour textBoxTextColour = 0;    // 0x1001400
    LayoutColour textBoxBackgroundColour = 0; // 0x1001500
    LayoutColour textBoxHighlightColour = 0;  // 0x1001600
    LayoutColour textBoxOutlineColour = 0;    // 0x1001700
    juce::String tooltip;
};

struct LabelPayload
{
    enum EditMode : int
    {
        notEditable = 0, // any value other than the two below
        editOnSingleClick = 1,
        editOnDoubleClick = 2,
    };

    int justification = 33;  // juce::Justification flags
    float fontHeight = 15.0f;
    int fontStyleFlags = 0;  // juce::Font style flags
    LayoutColour backgroundColour = 0;       // 0x1000280 Label::backgroundColourId
    LayoutColour textColour = 0;             // 0x1000281 Label::textColourId
    LayoutColour outlineColour = 0;          // 0x1000282 Label::outlineColourId
    LayoutColour editorTextColour = 0;       // 0x1000201 TextEditor::textColourId
    LayoutColour editorBackgroundColour = 0; // 0x1000200 TextEditor::backgroundColourId
    LayoutColour editorHighlightColour = 0;  // 0x1000202 TextEditor::highlightColourId
    int editMode = notEditable;
    bool lossOfFocusDiscardsChanges = false; // used only when editable
    juce::String tooltip;
    juce::String text;
    juce::String fontName = "<Sans-Serif>";
};

struct TextEditorPayload
{
    enum MultiLineMode : int
    {
        singleLine = 0,
        multiLine = 1,              // word wrap; Return does not start a new line
        multiLineWithReturnKey = 2, // word wrap; Return starts a new line
    };

    int multiLineMode = singleLine;
    bool editable = true;
    bool scrollbarsShown = true;
    bool caretVisible = true;
    bool popupMenuEnabled = true;
    LayoutColour textColour = 0;       // 0x1000201 TextEditor::textColourId
    LayoutColour backgroundColour = 0; // 0x1000200 TextEditor::backgroundColourId
    LayoutColour highlightColour = 0;  // 0x1000202 TextEditor::highlightColourId
    LayoutColour outlineColour = 0;    // 0x1000205 TextEditor::outlineColourId
    LayoutColour shadowColour = 0;     // 0x1000207 TextEditor::shadowColourId
    LayoutColour caretColour = 0;      // 0x1000204 CaretComponent::caretColourId
    juce::String tooltip;
    juce::String text;
};

struct ComboBoxPayload
{
    bool editableText = false;
    int justification = 33;
    juce::String tooltip;
    juce::String items; // one per line; a blank line puts a separator before the next item
    juce::String textWhenNothingSelected;
    juce::String textWhenNoChoicesAvailable;
};

struct GroupPayload
{
    enum TextPosition : int
    {
        centred = 0,
        right = 2, // any other value: left
    };

    int textPosition = centred;
    LayoutColour outlineColour = 0; // 0x1005400 GroupComponent::outlineColourId
    LayoutColour textColour = 0;    // 0x1005410 GroupComponent::textColourId
    juce::String text;
};

struct SubLayoutPayload
{
    juce::String layoutName;
};

struct HyperlinkPayload
{
    int radioGroupId = 0;
    LayoutColour textColour = 0; // 0x1001f00 HyperlinkButton::textColourId
    juce::String tooltip;
    juce::String text;
    juce::String url;
};

struct ViewportPayload
{
    bool verticalScrollbar = true;
    bool horizontalScrollbar = true;
    int scrollbarThickness = 8;
    juce::String layoutName; // empty: no content
};

struct TabRecord
{
    LayoutColour tabColour = 0;
    juce::String tabName;
    juce::String layoutName; // empty: the tab has no content component
};

struct TabbedPayload
{
    int orientation = 0; // juce::TabbedButtonBar::Orientation, 0..3
    int tabBarDepth = 30;
    int currentTabIndex = 0;
    std::vector<TabRecord> tabs; // written as int tabCount, then the tabs
};

struct TreePayload
{
    bool rootItemVisible = true;
    bool defaultOpenness = false;
    LayoutColour backgroundColour = 0; // 0x1000500 TreeView::backgroundColourId
    LayoutColour linesColour = 0;      // 0x1000501 TreeView::linesColourId
    juce::String tooltip;
};

struct ImageButtonPayload
{
    int radioGroupId = 0;
    bool preserveProportions = true;
    float opacityNormal = 1.0f, opacityOver = 1.0f, opacityDown = 1.0f;
    LayoutColour overlayNormal = 0, overlayOver = 0, overlayDown = 0;
    juce::String tooltip;
    juce::String imageNormal, imageOver, imageDown; // IMAGE resource names
};

// The eight colours are the keyboard's by meaning; their ids in this JUCE version are
// named beside them.
struct KeyboardPayload
{
    int unused = 0;
    float keyWidth = 16.0f;
    int lowestKey = 0, highestKey = 127; // MIDI note numbers
    bool scrollButtonsVisible = true;
    int octaveForMiddleC = 3;
    LayoutColour whiteNoteColour = 0;          // MidiKeyboardComponent::whiteNoteColourId
    LayoutColour blackNoteColour = 0;          // blackNoteColourId
    LayoutColour keySeparatorLineColour = 0;   // keySeparatorLineColourId
    LayoutColour mouseOverKeyOverlayColour = 0; // mouseOverKeyOverlayColourId
    LayoutColour keyDownOverlayColour = 0;     // keyDownOverlayColourId
    LayoutColour textLabelColour = 0;          // textLabelColourId
    LayoutColour upDownButtonBackgroundColour = 0; // KeyboardComponentBase::upDownButtonBackgroundColourId
    LayoutColour upDownButtonArrowColour = 0;      // KeyboardComponentBase::upDownButtonArrowColourId
};

struct ImagePayload
{
    juce::String imageName; // IMAGE resource name
};

} // namespace Quellmark::Resources
