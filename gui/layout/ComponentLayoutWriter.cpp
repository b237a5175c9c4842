/*
 * Builds a layout record in memory in the byte layout ComponentLayoutReader reads: the width and
 * height from the constructor, then one entry per add call, each a header followed by the
 * payload's fields. All bytes go through one MemoryOutputStream, so ints, floats and doubles come
 * out little-endian. The order of add calls is the order of entries in the record, and getRecord
 * may be called at any point to copy what has been written so far.
 */
#include "gui/layout/ComponentLayoutWriter.h"

namespace Quellmark::Resources
{

// The size must be the record's first eight bytes, since the reader's readSize takes them before
// any entry header.
ComponentLayoutWriter::ComponentLayoutWriter (int width, int height)
{
    writeInt (width);
    writeInt (height);
}

void ComponentLayoutWriter::add (const LayoutPlace& place)
{
    // A placement is a header with no payload bytes after it.
    writeHeader (LayoutKind::placement, place);
}

// Each add writes its kind through the private LayoutKind overload, so the kind always fits the
// payload type, then the fields in exactly the order the matching reader takes them; changing the
// order on one side only shifts every later field.
void ComponentLayoutWriter::add (const LayoutPlace& place, const TextButtonPayload& payload)
{
    writeHeader (LayoutKind::textButton, place);
    writeInt (payload.radioGroupId);
    writeInt (payload.connectedEdges);
    writeColour (payload.buttonOnColour);
    writeColour (payload.buttonColour);
    writeColour (payload.textOnColour);
    writeColour (payload.textOffColour);
    writeString (payload.tooltip);
    writeString (payload.text);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const ToggleButtonPayload& payload)
{
    writeHeader (LayoutKind::toggleButton, place);
    writeInt (payload.radioGroupId);
    writeBool (payload.toggleState);
    writeColour (payload.textColour);
    writeString (payload.tooltip);
    writeString (payload.text);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const SliderPayload& payload)
{
    writeHeader (LayoutKind::slider, place);
    writeDouble (payload.minimum);
    writeDouble (payload.maximum);
    writeDouble (payload.interval);
    writeInt (payload.style);
    writeInt (payload.textBoxPosition);
    writeBool (payload.textBoxEditable);
    writeInt (payload.textBoxWidth);
    writeInt (payload.textBoxHeight);
    writeDouble (payload.skewFactor);
    // The initializer list fixes the colour order in the bytes, which is the order
    // readLayoutRecord (SliderPayload&) reads them in.
    for (const auto colour : { payload.backgroundColour, payload.thumbColour, payload.trackColour,
                               payload.rotaryFillColour, payload.rotaryOutlineColour, payload.textBoxTextColour,
                               payload.textBoxBackgroundColour, payload.textBoxHighlightColour,
                               payload.textBoxOutlineColour })
        writeColour (colour);
    writeString (payload.tooltip);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const LabelPayload& payload)
{
    writeHeader (LayoutKind::label, place);
    writeInt (payload.justification);
    writeFloat (payload.fontHeight);
    writeInt (payload.fontStyleFlags);
    for (const auto colour : { payload.backgroundColour, payload.textColour, payload.outlineColour,
                               payload.editorTextColour, payload.editorBackgroundColour, payload.editorHighlightColour })
        writeColour (colour);
    writeInt (payload.editMode);
    writeBool (payload.lossOfFocusDiscardsChanges);
    writeString (payload.tooltip);
    writeString (payload.text);
    writeString (payload.fontName);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const TextEditorPayload& payload)
{
    writeHeader (LayoutKind::textEditor, place);
    writeInt (payload.multiLineMode);
    writeBool (payload.editable);
    writeBool (payload.scrollbarsShown);
    writeBool (payload.caretVisible);
    writeBool (payload.popupMenuEnabled);
    for (const auto colour : { payload.textColour, payload.backgroundColour, payload.highlightColour,
                               payload.outlineColour, payload.shadowColour, payload.caretColour })
        writeColour (colour);
    writeString (payload.tooltip);
    writeString (payload.text);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const ComboBoxPayload& payload)
{
    writeHeader (LayoutKind::comboBox, place);
    writeBool (payload.editableText);
    writeInt (payload.justification);
    writeString (payload.tooltip);
    writeString (payload.items);
    writeString (payload.textWhenNothingSelected);
    writeString (payload.textWhenNoChoicesAvailable);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const GroupPayload& payload)
{
    writeHeader (LayoutKind::group, place);
    writeInt (payload.textPosition);
    writeColour (payload.outlineColour);
    writeColour (payload.textColour);
    writeString (payload.text);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const SubLayoutPayload& payload)
{
    writeHeader (LayoutKind::subLayout, place);
    writeString (payload.layoutName);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const HyperlinkPayload& payload)
{
    writeHeader (LayoutKind::hyperlink, place);
    writeInt (payload.radioGroupId);
    writeColour (payload.textColour);
    writeString (payload.tooltip);
    writeString (payload.text);
    writeString (payload.url);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const ViewportPayload& payload)
{
    writeHeader (LayoutKind::viewport, place);
    writeBool (payload.verticalScrollbar);
    writeBool (payload.horizontalScrollbar);
    writeInt (payload.scrollbarThickness);
    writeString (payload.layoutName);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const TabbedPayload& payload)
{
    writeHeader (LayoutKind::tabbed, place);
    writeInt (payload.orientation);
    writeInt (payload.tabBarDepth);
    // The count comes from tabs.size() and precedes the current tab index, so the reader knows how
    // many tab records follow; each tab takes at least six bytes, which the reader's count check
    // relies on.
    writeInt ((int) payload.tabs.size());
    writeInt (payload.currentTabIndex);
    for (const auto& tab : payload.tabs)
        writeTab (tab);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const TreePayload& payload)
{
    writeHeader (LayoutKind::tree, place);
    writeBool (payload.rootItemVisible);
    writeBool (payload.defaultOpenness);
    writeColour (payload.backgroundColour);
    writeColour (payload.linesColour);
    writeString (payload.tooltip);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const ImageButtonPayload& payload)
{
    writeHeader (LayoutKind::imageButton, place);
    writeInt (payload.radioGroupId);
    writeBool (payload.preserveProportions);
    writeFloat (payload.opacityNormal);
    writeFloat (payload.opacityOver);
    writeFloat (payload.opacityDown);
    writeColour (payload.overlayNormal);
    writeColour (payload.overlayOver);
    writeColour (payload.overlayDown);
    writeString (payload.tooltip);
    writeString (payload.imageNormal);
    writeString (payload.imageOver);
    writeString (payload.imageDown);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const KeyboardPayload& payload)
{
    writeHeader (LayoutKind::keyboard, place);
    // unused is written like any other int so the bytes after it sit where the reader expects
    // them.
    writeInt (payload.unused);
    writeFloat (payload.keyWidth);
    writeInt (payload.lowestKey);
    writeInt (payload.highestKey);
    writeBool (payload.scrollButtonsVisible);
    writeInt (payload.octaveForMiddleC);
    for (const auto colour : { payload.whiteNoteColour, payload.blackNoteColour, payload.keySeparatorLineColour,
                               payload.mouseOverKeyOverlayColour, payload.keyDownOverlayColour, payload.textLabelColour,
                               payload.upDownButtonBackgroundColour, payload.upDownButtonArrowColour })
        writeColour (colour);
}

void ComponentLayoutWriter::add (const LayoutPlace& place, const ImagePayload& payload)
{
    writeHeader (LayoutKind::image, place);
    writeString (payload.imageName);
}

// This public overload writes any kind without checking it; the field order is the one
// readLayoutEntryHeader reads.
void ComponentLayoutWriter::writeHeader (int kind, const LayoutPlace& place)
{
    writeInt (kind);
    writeInt (place.x);
    writeInt (place.y);
    writeInt (place.width);
    writeInt (place.height);
    writeInt (place.focusOrder);
    writeString (place.name);
}

void ComponentLayoutWriter::writeHeader (LayoutKind kind, const LayoutPlace& place)
{
    // The enum is written as its int, the same four bytes readInt turns back into the kind.
    writeHeader ((int) kind, place);
}

void ComponentLayoutWriter::writeTab (const TabRecord& tab)
{
    // With the colour first, an empty tab takes exactly minimumTabRecordSize: four colour bytes
    // and one 0 byte per string.
    writeColour (tab.tabColour);
    writeString (tab.tabName);
    writeString (tab.layoutName);
}

void ComponentLayoutWriter::writeInt (int value)
{
    // MemoryOutputStream writes the int little-endian, which readInt undoes with swapIfBigEndian.
    stream.writeInt (value);
}

void ComponentLayoutWriter::writeColour (LayoutColour argb)
{
    // A colour is stored as the four bytes of its int cast, like any other int.
    stream.writeInt ((int) argb);
}

void ComponentLayoutWriter::writeFloat (float value)
{
    // JUCE stores the float's bit pattern as a four-byte int; readFloat copies those bits back, so
    // the value returns exactly.
    stream.writeFloat (value);
}

void ComponentLayoutWriter::writeDouble (double value)
{
    // Eight little-endian bytes of the bit pattern, read back the same way by readDouble.
    stream.writeDouble (value);
}

void ComponentLayoutWriter::writeBool (bool value)
{
    // One byte, 1 or 0; the reader takes any non-zero byte as true.
    stream.writeByte (value ? 1 : 0);
}

void ComponentLayoutWriter::writeString (const juce::String& text)
{
    stream.writeString (text); // UTF-8 and the ending 0 byte
}

juce::MemoryBlock ComponentLayoutWriter::getRecord() const
{
    // Returns a copy of the bytes written so far, so adds after this call show only in later
    // copies.
    return stream.getMemoryBlock();
}

} // namespace Quellmark::Resources
