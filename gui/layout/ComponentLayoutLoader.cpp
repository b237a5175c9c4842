/*
 * Applies COMPONENT layout records to a parent component: apply opens a record by name,
 * applyRecord sizes the parent and walks the entries, and each entry is dispatched by kind to a
 * reader of its payload and a configure overload for the matching child type. Children are found
 * by name or created, configured from the payload and then placed. Sub-layouts, viewport content
 * and tab content re-enter apply, and recordsInProgress holds the data addresses of the records
 * being applied, so a record that is already on it, or nesting past maxNestingDepth, is refused.
 * Any failed entry ends its record with false, and the entries already applied stay as they are.
 */
#include "gui/layout/ComponentLayoutLoader.h"

#include "gui/layout/LayoutContainer.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace Quellmark::Resources
{

namespace
{

// The record's numbers of JUCE's enumerations, in the record's order.
constexpr juce::Slider::SliderStyle sliderStyles[] = {
    juce::Slider::LinearHorizontal, juce::Slider::LinearVertical, juce::Slider::LinearBar,
    juce::Slider::LinearBarVertical, juce::Slider::Rotary, juce::Slider::RotaryHorizontalDrag,
    juce::Slider::RotaryVerticalDrag, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::IncDecButtons,
    juce::Slider::TwoValueHorizontal, juce::Slider::TwoValueVertical, juce::Slider::ThreeValueHorizontal,
    juce::Slider::ThreeValueVertical,
};

// Indexed by SliderPayload::textBoxPosition; isValid checks the index first, so configure can
// index these arrays directly.
constexpr juce::Slider::TextEntryBoxPosition textBoxPositions[] = {
    juce::Slider::NoTextBox, juce::Slider::TextBoxLeft, juce::Slider::TextBoxRight,
    juce::Slider::TextBoxAbove, juce::Slider::TextBoxBelow,
};

// Indexed by TabbedPayload::orientation, which isValid keeps within 0..3.
constexpr juce::TabbedButtonBar::Orientation tabOrientations[] = {
    juce::TabbedButtonBar::TabsAtTop, juce::TabbedButtonBar::TabsAtBottom,
    juce::TabbedButtonBar::TabsAtLeft, juce::TabbedButtonBar::TabsAtRight,
};

// The array size is deduced from the argument. The negative test comes first, so only a
// non-negative index is cast to size_t. For example, style 13 against the 13 slider styles is
// refused.
template <typename Value, size_t size>
bool isIndexOf (int index, const Value (&)[size])
{
    return index >= 0 && (size_t) index < size;
}

// Inclusive at both ends: 1 << 20 passes, and one more fails.
bool isPixels (int value)
{
    return value >= -maxLayoutPixels && value <= maxLayoutPixels;
}

// Width and height may be zero or negative as long as they are in range. The focus order is not
// checked.
bool isValid (const LayoutPlace& place)
{
    return isPixels (place.x) && isPixels (place.y) && isPixels (place.width) && isPixels (place.height);
}

// Payloads whose values JUCE takes as they are.
template <typename Payload>
bool isValid (const Payload&)
{
    // Overload resolution prefers the non-template overloads below, so this fallback covers only
    // the payloads that have none.
    return true;
}

// Only the values used as array indices or pixel sizes are checked. Range, interval and skew go to
// JUCE as they are.
bool isValid (const SliderPayload& payload)
{
    return isIndexOf (payload.style, sliderStyles) && isIndexOf (payload.textBoxPosition, textBoxPositions)
        && isPixels (payload.textBoxWidth) && isPixels (payload.textBoxHeight);
}

bool isValid (const ViewportPayload& payload)
{
    return isPixels (payload.scrollbarThickness);
}

bool isValid (const TabbedPayload& payload)
{
    return isIndexOf (payload.orientation, tabOrientations) && isPixels (payload.tabBarDepth);
}

// NaN fails isfinite. The keys must form a non-empty range: 60..60 passes and 61..60 fails.
// octaveForMiddleC is not checked.
bool isValid (const KeyboardPayload& payload)
{
    const auto isKey = [] (int key) { return key >= 0 && key <= 127; };
    return std::isfinite (payload.keyWidth) && payload.keyWidth > 0.0f && payload.keyWidth <= (float) maxLayoutPixels
        && isKey (payload.lowestKey) && isKey (payload.highestKey) && payload.lowestKey <= payload.highestKey;
}

// Every listed id is set, so a record colour of 0 still replaces the current colour, as fully
// transparent black, since alpha is the top byte.
void setColours (juce::Component& component, std::initializer_list<std::pair<int, LayoutColour>> colours)
{
    for (const auto& [id, argb] : colours)
        component.setColour (id, juce::Colour (argb));
}

// Bounds are relative to the parent, as the record gives them.
void place (juce::Component& child, const LayoutPlace& place)
{
    child.setBounds (place.x, place.y, place.width, place.height);
    child.setExplicitFocusOrder (place.focusOrder);
}

// Lines end at LF, CR LF or CR.
juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    auto start = text.getCharPointer();

    // Scans to each line end. "a\r\nb" gives "a" and "b", "a\n" gives "a" and an empty line, and
    // empty text gives one empty line. end[1] is read only after a CR, so it is at worst the
    // terminating 0.
    for (auto end = start;; ++end)
    {
        const auto c = *end;
        if (c != 0 && c != '\n' && c != '\r')
            continue;

        lines.add (juce::String (start, end));
        if (c == 0)
            return lines;
        // CR LF is one line break, not two.
        if (c == '\r' && end[1] == '\n')
            ++end;
        start = end + 1;
    }
}

} // namespace

// Keeps a reference, so the ResourceManager must outlive the loader.
ComponentLayoutLoader::ComponentLayoutLoader (ResourceManager& resourcesToUse) noexcept
    : resources (resourcesToUse)
{
}

// Returns false when there is no such resource, when the same record data is already being applied
// further up, or when nesting is too deep. Otherwise it returns what applyRecord returns.
bool ComponentLayoutLoader::apply (juce::Component& parent, const juce::String& layoutName)
{
    const auto stream = ResourceManager::openResourceStream (layoutName, "COMPONENT");
    if (stream == nullptr)
        return false;

    const auto* record = stream->getData();
    const auto isInProgress = std::find (recordsInProgress.begin(), recordsInProgress.end(), record) != recordsInProgress.end();
    // With size() equal to maxNestingDepth the record is still allowed, so at most maxNestingDepth
    // + 1 records are in progress at once.
    if (isInProgress || recordsInProgress.size() > (size_t) maxNestingDepth)
        return false;

    ComponentLayoutReader reader (record, stream->getDataSize());
    // Pushed before applying so that nested apply calls see it, and popped afterwards so that the
    // same record may be applied again later, side by side.
    recordsInProgress.push_back (record);
    const auto applied = applyRecord (parent, reader);
    recordsInProgress.pop_back();
    return applied;
}

// Reads the record size, then entries until the reader is exhausted. The first entry that fails
// stops the record, and the children set up before it stay.
bool ComponentLayoutLoader::applyRecord (juce::Component& parent, ComponentLayoutReader& reader)
{
    int width = 0, height = 0;
    if (! reader.readSize (width, height) || ! isPixels (width) || ! isPixels (height))
        return false;
    // The parent is moved to 0,0; applySubLayout places its child again afterwards, so there the
    // entry's position and size win.
    parent.setBounds (0, 0, width, height);

    try
    {
        // A ResourceDataException thrown while entries are applied, including the one from
        // applyKeyboard, is caught below and turns into false.
        while (! reader.isExhausted())
            if (! applyNextEntry (parent, reader))
                return false;
    }
    catch (const ResourceManager::ResourceDataException&)
    {
        return false;
    }
    return true;
}

bool ComponentLayoutLoader::applyNextEntry (juce::Component& parent, ComponentLayoutReader& reader)
{
    LayoutEntryHeader header;
    // The header is validated before any child is touched, so a bad position creates nothing.
    if (! reader.readLayoutEntryHeader (header) || ! isValid (header.place))
        return false;

    const auto& where = header.place;
    switch (header.kind)
    {
        case (int) LayoutKind::textButton:   return applyEntry<juce::TextButton, TextButtonPayload> (parent, reader, where);
        case (int) LayoutKind::toggleButton: return applyEntry<juce::ToggleButton, ToggleButtonPayload> (parent, reader, where);
        case (int) LayoutKind::slider:       return applyEntry<juce::Slider, SliderPayload> (parent, reader, where);
        case (int) LayoutKind::label:        return applyEntry<juce::Label, LabelPayload> (parent, reader, where);
        case (int) LayoutKind::textEditor:   return applyEntry<juce::TextEditor, TextEditorPayload> (parent, reader, where);
        case (int) LayoutKind::comboBox:     return applyEntry<juce::ComboBox, ComboBoxPayload> (parent, reader, where);
        case (int) LayoutKind::group:        return applyEntry<juce::GroupComponent, GroupPayload> (parent, reader, where);
        case (int) LayoutKind::subLayout:    return applySubLayout (parent, reader, where);
        case (int) LayoutKind::hyperlink:    return applyEntry<juce::HyperlinkButton, HyperlinkPayload> (parent, reader, where);
        case (int) LayoutKind::viewport:     return applyEntry<juce::Viewport, ViewportPayload> (parent, reader, where);
        case (int) LayoutKind::tabbed:       return applyEntry<juce::TabbedComponent, TabbedPayload> (parent, reader, where);
        case (int) LayoutKind::tree:         return applyEntry<juce::TreeView, TreePayload> (parent, reader, where);
        case (int) LayoutKind::imageButton:  return applyEntry<juce::ImageButton, ImageButtonPayload> (parent, reader, where);
        // A reserved entry has no payload to read, and it places nothing.
        case (int) LayoutKind::reserved:     return true;
        case (int) LayoutKind::keyboard:     return applyKeyboard (parent, reader, where);
        case (int) LayoutKind::image:        return applyEntry<juce::ImageComponent, ImagePayload> (parent, reader, where);
        // Placement and unknown kinds read no payload, so the next header must follow straight
        // after this one.
        case (int) LayoutKind::placement:
        default:
            place (*ResourceManager::getOrCreateChild<juce::Component> (&parent, where.name), where);
            return true;
    }
}

// The payload is read and validated before the child is found or created, so a bad payload leaves
// the parent's children unchanged. configure runs before place.
template <typename Child, typename Payload>
bool ComponentLayoutLoader::applyEntry (juce::Component& parent, ComponentLayoutReader& reader, const LayoutPlace& where)
{
    Payload payload;
    if (! reader.readLayoutRecord (payload) || ! isValid (payload))
        return false;

    auto& child = *ResourceManager::getOrCreateChild<Child> (&parent, where.name);
    configure (child, payload);
    place (child, where);
    return true;
}

// The payload is only a record name. The nested record sizes the child, and then the entry places
// it.
bool ComponentLayoutLoader::applySubLayout (juce::Component& parent, ComponentLayoutReader& reader, const LayoutPlace& where)
{
    SubLayoutPayload payload;
    if (! reader.readLayoutRecord (payload))
        return false;

    // Any type is accepted; a new child is a container, so it frees what the record puts in it.
    auto* child = ResourceManager::findChildByName (&parent, where.name);
    if (child != nullptr)
    {
        // An existing child is raised without taking focus. New children are added on top too, so
        // both kinds end up stacked in entry order.
        child->toFront (false);
    }
    else
    {
        // The parent holds this raw pointer; markAsCreatedByLayout is applied to the child before
        // it is added.
        child = new LayoutContainer (where.name);
        LayoutContainer::markAsCreatedByLayout (*child);
        parent.addAndMakeVisible (child, -1);
    }

    // The result is ignored: the entry counts as applied even when the nested record is refused
    // because it is already in progress.
    apply (*child, payload.layoutName); // a missing nested record leaves the child as it is
    place (*child, where);              // the entry's size wins over the nested record's
    return true;
}

// Fails the whole record in two ways. A missing keyboard returns false, and a child of another
// type throws, which applyRecord turns into false.
bool ComponentLayoutLoader::applyKeyboard (juce::Component& parent, ComponentLayoutReader& reader, const LayoutPlace& where)
{
    KeyboardPayload payload;
    if (! reader.readLayoutRecord (payload) || ! isValid (payload))
        return false;

    // Only configures the keyboard that code made; there is none to create.
    auto* existing = ResourceManager::findChildByName (&parent, where.name);
    if (existing == nullptr)
        return false;

    auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*> (existing);
    if (keyboard == nullptr)
        throw ResourceManager::ResourceDataException();

    keyboard->toFront (false);
    configure (*keyboard, payload);
    place (*keyboard, where);
    return true;
}

// The nested record sizes the new container. The caller takes ownership through the returned
// pointer.
std::unique_ptr<juce::Component> ComponentLayoutLoader::createNestedContent (const juce::String& name, const juce::String& layoutName)
{
    auto content = std::make_unique<LayoutContainer> (name);
    apply (*content, layoutName); // a missing nested record leaves it empty
    return content;
}

void ComponentLayoutLoader::configure (juce::TextButton& button, const TextButtonPayload& payload)
{
    button.setTooltip (payload.tooltip);
    button.setButtonText (payload.text);
    // The payload value goes straight to JUCE as ConnectedEdgeFlags, unchecked.
    button.setConnectedEdges (payload.connectedEdges);
    button.setRadioGroupId (payload.radioGroupId);
    setColours (button, { { juce::TextButton::buttonColourId, payload.buttonColour },
                          { juce::TextButton::buttonOnColourId, payload.buttonOnColour },
                          { juce::TextButton::textColourOffId, payload.textOffColour },
                          { juce::TextButton::textColourOnId, payload.textOnColour } });
}

void ComponentLayoutLoader::configure (juce::ToggleButton& button, const ToggleButtonPayload& payload)
{
    button.setButtonText (payload.text);
    button.setTooltip (payload.tooltip);
    button.setRadioGroupId (payload.radioGroupId);
    // dontSendNotification keeps the button's listeners from being called while the layout loads.
    button.setToggleState (payload.toggleState, juce::dontSendNotification);
    setColours (button, { { juce::ToggleButton::textColourId, payload.textColour } });
}

void ComponentLayoutLoader::configure (juce::Slider& slider, const SliderPayload& payload)
{
    slider.setTooltip (payload.tooltip);
    slider.setRange (payload.minimum, payload.maximum, payload.interval);
    slider.setSliderStyle (sliderStyles[payload.style]);
    // JUCE's second argument means read-only, hence the negation.
    slider.setTextBoxStyle (textBoxPositions[payload.textBoxPosition], ! payload.textBoxEditable,
                            payload.textBoxWidth, payload.textBoxHeight);
    slider.setSkewFactor (payload.skewFactor);
    setColours (slider, { { juce::Slider::backgroundColourId, payload.backgroundColour },
                          { juce::Slider::thumbColourId, payload.thumbColour },
                          { juce::Slider::trackColourId, payload.trackColour },
                          { juce::Slider::rotarySliderFillColourId, payload.rotaryFillColour },
                          { juce::Slider::rotarySliderOutlineColourId, payload.rotaryOutlineColour },
                          { juce::Slider::textBoxTextColourId, payload.textBoxTextColour },
                          { juce::Slider::textBoxBackgroundColourId, payload.textBoxBackgroundColour },
                          { juce::Slider::textBoxHighlightColourId, payload.textBoxHighlightColour },
                          { juce::Slider::textBoxOutlineColourId, payload.textBoxOutlineColour } });
}

void ComponentLayoutLoader::configure (juce::Label& label, const LabelPayload& payload)
{
    label.setText (payload.text, juce::dontSendNotification);
    label.setTooltip (payload.tooltip);
    // The font is built from the name, height and style flags as given. A height of zero or less
    // is not checked.
    label.setFont (juce::Font (payload.fontName, payload.fontHeight, payload.fontStyleFlags));
    label.setJustificationType (juce::Justification (payload.justification));
    setColours (label, { { juce::Label::backgroundColourId, payload.backgroundColour },
                         { juce::Label::textColourId, payload.textColour },
                         { juce::Label::outlineColourId, payload.outlineColour },
                         { juce::TextEditor::textColourId, payload.editorTextColour },
                         { juce::TextEditor::backgroundColourId, payload.editorBackgroundColour },
                         { juce::TextEditor::highlightColourId, payload.editorHighlightColour } });

    // setEditable takes single-click, double-click and discard-on-focus-loss. Any unknown mode
    // falls to the default, which also clears the discard flag.
    switch (payload.editMode)
    {
        case LabelPayload::editOnSingleClick: label.setEditable (true, false, payload.lossOfFocusDiscardsChanges); break;
        case LabelPayload::editOnDoubleClick: label.setEditable (false, true, payload.lossOfFocusDiscardsChanges); break;
        default:                              label.setEditable (false, false, false); break;
    }
}

void ComponentLayoutLoader::configure (juce::TextEditor& editor, const TextEditorPayload& payload)
{
    editor.setTooltip (payload.tooltip);
    // Both multi-line modes turn word wrap on; they differ only in what Return does.
    editor.setMultiLine (payload.multiLineMode != TextEditorPayload::singleLine, true);
    editor.setReturnKeyStartsNewLine (payload.multiLineMode == TextEditorPayload::multiLineWithReturnKey);
    editor.setReadOnly (! payload.editable);
    editor.setScrollbarsShown (payload.scrollbarsShown);
    editor.setCaretVisible (payload.caretVisible);
    editor.setPopupMenuEnabled (payload.popupMenuEnabled);
    setColours (editor, { { juce::TextEditor::textColourId, payload.textColour },
                          { juce::TextEditor::backgroundColourId, payload.backgroundColour },
                          { juce::TextEditor::highlightColourId, payload.highlightColour },
                          { juce::TextEditor::outlineColourId, payload.outlineColour },
                          { juce::TextEditor::shadowColourId, payload.shadowColour },
                          { juce::CaretComponent::caretColourId, payload.caretColour } });
    // The text is set last, and the true argument tells the editor's listeners about the change.
    editor.setText (payload.text, true);
}

void ComponentLayoutLoader::configure (juce::ComboBox& box, const ComboBoxPayload& payload)
{
    box.setTooltip (payload.tooltip);
    box.setEditableText (payload.editableText);
    box.setJustificationType (juce::Justification (payload.justification));
    box.setTextWhenNothingSelected (payload.textWhenNothingSelected);
    box.setTextWhenNoChoicesAvailable (payload.textWhenNoChoicesAvailable);

    // A blank line asks for a separator, which only appears once another item follows.
    auto separatorPending = false;
    // Ids start at 1 on every call.
    auto nextId = 1;
    for (const auto& line : splitLines (payload.items))
    {
        if (line.trim().isEmpty())
        {
            // getNumItems also counts items the box held before this call, so a leading blank line
            // then yields a separator.
            separatorPending = separatorPending || box.getNumItems() > 0;
            continue;
        }
        // Reads the pending flag and clears it in one step.
        if (std::exchange (separatorPending, false))
            box.addSeparator();
        box.addItem (line, nextId++);
    }
}

void ComponentLayoutLoader::configure (juce::GroupComponent& group, const GroupPayload& payload)
{
    group.setText (payload.text);
    // Only 0 and 2 are matched; 1 and every other value mean left.
    switch (payload.textPosition)
    {
        case GroupPayload::centred: group.setTextLabelPosition (juce::Justification::centred); break;
        case GroupPayload::right:   group.setTextLabelPosition (juce::Justification::centredRight); break;
        default:                    group.setTextLabelPosition (juce::Justification::centredLeft); break;
    }
    setColours (group, { { juce::GroupComponent::outlineColourId, payload.outlineColour },
                         { juce::GroupComponent::textColourId, payload.textColour } });
}

void ComponentLayoutLoader::configure (juce::HyperlinkButton& button, const HyperlinkPayload& payload)
{
    button.setButtonText (payload.text);
    button.setURL (juce::URL (payload.url));
    button.setTooltip (payload.tooltip);
    button.setRadioGroupId (payload.radioGroupId);
    setColours (button, { { juce::HyperlinkButton::textColourId, payload.textColour } });
}

void ComponentLayoutLoader::configure (juce::Viewport& viewport, const ViewportPayload& payload)
{
    viewport.setScrollBarsShown (payload.verticalScrollbar, payload.horizontalScrollbar);
    viewport.setScrollBarThickness (payload.scrollbarThickness);

    // The viewport deletes the content it had before.
    if (payload.layoutName.isNotEmpty())
        viewport.setViewedComponent (createNestedContent ("ViewportContent", payload.layoutName).release(), true);
}

void ComponentLayoutLoader::configure (juce::TabbedComponent& tabs, const TabbedPayload& payload)
{
    tabs.setOrientation (tabOrientations[payload.orientation]);
    tabs.setTabBarDepth (payload.tabBarDepth);

    // The tabs are inserted at their record index, after any tabs the component already has. A tab
    // with no layout name is added with no content component.
    for (int index = 0; index < (int) payload.tabs.size(); ++index)
    {
        const auto& tab = payload.tabs[(size_t) index];
        auto content = tab.layoutName.isNotEmpty() ? createNestedContent ("Tab" + juce::String (index) + "Content", tab.layoutName)
                                                   : nullptr;
        tabs.addTab (tab.tabName, juce::Colour (tab.tabColour), content.release(), true, index);
    }
    // false means no change message is sent for the selection.
    tabs.setCurrentTabIndex (payload.currentTabIndex, false);
}

void ComponentLayoutLoader::configure (juce::TreeView& tree, const TreePayload& payload)
{
    tree.setTooltip (payload.tooltip);
    tree.setRootItemVisible (payload.rootItemVisible);
    tree.setDefaultOpenness (payload.defaultOpenness);
    setColours (tree, { { juce::TreeView::backgroundColourId, payload.backgroundColour },
                        { juce::TreeView::linesColourId, payload.linesColour } });
}

void ComponentLayoutLoader::configure (juce::ImageButton& button, const ImageButtonPayload& payload)
{
    button.setTooltip (payload.tooltip);
    button.setRadioGroupId (payload.radioGroupId);
    // Arguments in order: the button is not resized to the image, the images scale with the
    // button, and proportions follow the payload. The final threshold of 0 makes the whole button
    // area respond to the mouse.
    button.setImages (false, true, payload.preserveProportions,
                      resources.getImage (payload.imageNormal), payload.opacityNormal, juce::Colour (payload.overlayNormal),
                      resources.getImage (payload.imageOver), payload.opacityOver, juce::Colour (payload.overlayOver),
                      resources.getImage (payload.imageDown), payload.opacityDown, juce::Colour (payload.overlayDown),
                      0.0f);
}

void ComponentLayoutLoader::configure (juce::MidiKeyboardComponent& keyboard, const KeyboardPayload& payload)
{
    // The key width is set before the range. isValid has already kept the width positive and the
    // range within 0..127 and non-empty.
    keyboard.setKeyWidth (payload.keyWidth);
    keyboard.setAvailableRange (payload.lowestKey, payload.highestKey);
    keyboard.setScrollButtonsVisible (payload.scrollButtonsVisible);
    keyboard.setOctaveForMiddleC (payload.octaveForMiddleC);
    setColours (keyboard, { { juce::MidiKeyboardComponent::whiteNoteColourId, payload.whiteNoteColour },
                            { juce::MidiKeyboardComponent::blackNoteColourId, payload.blackNoteColour },
                            { juce::MidiKeyboardComponent::keySeparatorLineColourId, payload.keySeparatorLineColour },
                            { juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, payload.mouseOverKeyOverlayColour },
                            { juce::MidiKeyboardComponent::keyDownOverlayColourId, payload.keyDownOverlayColour },
                            { juce::MidiKeyboardComponent::textLabelColourId, payload.textLabelColour },
                            { juce::KeyboardComponentBase::upDownButtonBackgroundColourId, payload.upDownButtonBackgroundColour },
                            { juce::KeyboardComponentBase::upDownButtonArrowColourId, payload.upDownButtonArrowColour } });
}

void ComponentLayoutLoader::configure (juce::ImageComponent& image, const ImagePayload& payload)
{
    // The image is whatever getImage returns for the name; nothing here checks it.
    image.setImage (resources.getImage (payload.imageName));
}

} // namespace Quellmark::Resources
