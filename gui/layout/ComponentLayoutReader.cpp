/*
 * Reads a layout record front to back with one cursor, position, that only moves over bytes it has
 * already checked. The public reads take whole pieces (the size, an entry header, one payload) and
 * build them from the private field reads, chained with && so the first failing field stops the
 * rest. Ints are little-endian, floats and doubles keep their bit pattern, and strings end at a 0
 * byte, the encoding ComponentLayoutWriter produces through MemoryOutputStream. A failed field
 * leaves position where it was, but fields earlier in the same chain stay consumed.
 */
#include "gui/layout/ComponentLayoutReader.h"

#include <cstring>

namespace Quellmark::Resources
{

// A null pointer counts as zero bytes, so isExhausted is true from the start and every read fails
// before data is touched.
ComponentLayoutReader::ComponentLayoutReader (const void* dataToRead, size_t sizeInBytes) noexcept
    : data (static_cast<const char*> (dataToRead)), size (dataToRead != nullptr ? sizeInBytes : 0)
{
}

// Width comes before height, as the writer's constructor puts them at the head of the record, so
// this must be the first read.
bool ComponentLayoutReader::readSize (int& width, int& height)
{
    return readInt (width) && readInt (height);
}

// Same field order as ComponentLayoutWriter::writeHeader; the kind is not checked here, so the
// caller picks which payload to read from it.
bool ComponentLayoutReader::readLayoutEntryHeader (LayoutEntryHeader& header)
{
    auto& place = header.place;
    return readInt (header.kind) && readInt (place.x) && readInt (place.y) && readInt (place.width)
        && readInt (place.height) && readInt (place.focusOrder) && readString (place.name);
}

// Each payload reader takes its fields in the order the matching writer add writes them; one field
// out of step shifts every later field, and a string read may then fail on bytes that are not
// UTF-8.
bool ComponentLayoutReader::readLayoutRecord (TextButtonPayload& payload)
{
    return readInt (payload.radioGroupId) && readInt (payload.connectedEdges) && readColour (payload.buttonOnColour)
        && readColour (payload.buttonColour) && readColour (payload.textOnColour) && readColour (payload.textOffColour)
        && readString (payload.tooltip) && readString (payload.text);
}

bool ComponentLayoutReader::readLayoutRecord (ToggleButtonPayload& payload)
{
    return readInt (payload.radioGroupId) && readBool (payload.toggleState) && readColour (payload.textColour)
        && readString (payload.tooltip) && readString (payload.text);
}

bool ComponentLayoutReader::readLayoutRecord (SliderPayload& payload)
{
    return readDouble (payload.minimum) && readDouble (payload.maximum) && readDouble (payload.interval)
        && readInt (payload.style) && readInt (payload.textBoxPosition) && readBool (payload.textBoxEditable)
        && readInt (payload.textBoxWidth) && readInt (payload.textBoxHeight) && readDouble (payload.skewFactor)
        && readColour (payload.backgroundColour) && readColour (payload.thumbColour) && readColour (payload.trackColour)
        && readColour (payload.rotaryFillColour) && readColour (payload.rotaryOutlineColour)
        && readColour (payload.textBoxTextColour) && readColour (payload.textBoxBackgroundColour)
        && readColour (payload.textBoxHighlightColour) && readColour (payload.textBoxOutlineColour)
        && readString (payload.tooltip);
}

bool ComponentLayoutReader::readLayoutRecord (LabelPayload& payload)
{
    return readInt (payload.justification) && readFloat (payload.fontHeight) && readInt (payload.fontStyleFlags)
        && readColour (payload.backgroundColour) && readColour (payload.textColour) && readColour (payload.outlineColour)
        && readColour (payload.editorTextColour) && readColour (payload.editorBackgroundColour)
        && readColour (payload.editorHighlightColour) && readInt (payload.editMode)
        && readBool (payload.lossOfFocusDiscardsChanges) && readString (payload.tooltip) && readString (payload.text)
        && readString (payload.fontName);
}

bool ComponentLayoutReader::readLayoutRecord (TextEditorPayload& payload)
{
    return readInt (payload.multiLineMode) && readBool (payload.editable) && readBool (payload.scrollbarsShown)
        && readBool (payload.caretVisible) && readBool (payload.popupMenuEnabled) && readColour (payload.textColour)
        && readColour (payload.backgroundColour) && readColour (payload.highlightColour)
        && readColour (payload.outlineColour) && readColour (payload.shadowColour) && readColour (payload.caretColour)
        && readString (payload.tooltip) && readString (payload.text);
}

bool ComponentLayoutReader::readLayoutRecord (ComboBoxPayload& payload)
{
    return readBool (payload.editableText) && readInt (payload.justification) && readString (payload.tooltip)
        && readString (payload.items) && readString (payload.textWhenNothingSelected)
        && readString (payload.textWhenNoChoicesAvailable);
}

bool ComponentLayoutReader::readLayoutRecord (GroupPayload& payload)
{
    return readInt (payload.textPosition) && readColour (payload.outlineColour) && readColour (payload.textColour)
        && readString (payload.text);
}

bool ComponentLayoutReader::readLayoutRecord (SubLayoutPayload& payload)
{
    return readString (payload.layoutName);
}

bool ComponentLayoutReader::readLayoutRecord (HyperlinkPayload& payload)
{
    return readInt (payload.radioGroupId) && readColour (payload.textColour) && readString (payload.tooltip)
        && readString (payload.text) && readString (payload.url);
}

bool ComponentLayoutReader::readLayoutRecord (ViewportPayload& payload)
{
    return readBool (payload.verticalScrollbar) && readBool (payload.horizontalScrollbar)
        && readInt (payload.scrollbarThickness) && readString (payload.layoutName);
}

bool ComponentLayoutReader::readLayoutRecord (TabbedPayload& payload)
{
    int tabCount = 0;
    // Four ints in the writer's order, with the tab count between the bar depth and the current
    // tab index.
    if (! (readInt (payload.orientation) && readInt (payload.tabBarDepth) && readInt (tabCount)
           && readInt (payload.currentTabIndex)))
        return false;

    // The count is checked before anything is reserved for it: no count may promise more
    // tabs than the bytes left can hold.
    if (tabCount < 0 || (size_t) tabCount > getNumBytesLeft() / minimumTabRecordSize)
        return false;

    // Example: with 60 bytes left at most 10 tabs pass the check above, so assign never reserves
    // more than those bytes could fill. If a tab fails, the tabs from it on keep default values,
    // and the false result marks the whole payload as unusable.
    payload.tabs.assign ((size_t) tabCount, {});
    for (auto& tab : payload.tabs)
        if (! readLayoutRecord (tab))
            return false;
    return true;
}

bool ComponentLayoutReader::readLayoutRecord (TabRecord& tab)
{
    return readColour (tab.tabColour) && readString (tab.tabName) && readString (tab.layoutName);
}

bool ComponentLayoutReader::readLayoutRecord (TreePayload& payload)
{
    return readBool (payload.rootItemVisible) && readBool (payload.defaultOpenness)
        && readColour (payload.backgroundColour) && readColour (payload.linesColour) && readString (payload.tooltip);
}

bool ComponentLayoutReader::readLayoutRecord (ImageButtonPayload& payload)
{
    return readInt (payload.radioGroupId) && readBool (payload.preserveProportions)
        && readFloat (payload.opacityNormal) && readFloat (payload.opacityOver) && readFloat (payload.opacityDown)
        && readColour (payload.overlayNormal) && readColour (payload.overlayOver) && readColour (payload.overlayDown)
        && readString (payload.tooltip) && readString (payload.imageNormal) && readString (payload.imageOver)
        && readString (payload.imageDown);
}

bool ComponentLayoutReader::readLayoutRecord (KeyboardPayload& payload)
{
    // payload.unused is read like any other int so that keyWidth and the fields after it stay in
    // step with the writer.
    return readInt (payload.unused) && readFloat (payload.keyWidth) && readInt (payload.lowestKey)
        && readInt (payload.highestKey) && readBool (payload.scrollButtonsVisible) && readInt (payload.octaveForMiddleC)
        && readColour (payload.whiteNoteColour) && readColour (payload.blackNoteColour)
        && readColour (payload.keySeparatorLineColour) && readColour (payload.mouseOverKeyOverlayColour)
        && readColour (payload.keyDownOverlayColour) && readColour (payload.textLabelColour)
        && readColour (payload.upDownButtonBackgroundColour) && readColour (payload.upDownButtonArrowColour);
}

bool ComponentLayoutReader::readLayoutRecord (ImagePayload& payload)
{
    return readString (payload.imageName);
}

bool ComponentLayoutReader::readInt (int& value)
{
    juce::uint32 bits = 0;
    if (! readBytes (&bits, sizeof bits))
        return false;
    // The bytes are stored little-endian, as MemoryOutputStream::writeInt writes them;
    // swapIfBigEndian puts them in host order, and the cast keeps the bits, so bytes FF FF FF FF
    // give -1.
    value = (int) juce::ByteOrder::swapIfBigEndian (bits);
    return true;
}

bool ComponentLayoutReader::readColour (LayoutColour& argb)
{
    int bits = 0;
    if (! readInt (bits))
        return false;
    // Any 32-bit pattern is accepted as a colour.
    argb = (LayoutColour) bits;
    return true;
}

bool ComponentLayoutReader::readFloat (float& value)
{
    int bits = 0;
    if (! readInt (bits))
        return false;
    // The bits are copied, not converted, matching JUCE's writeFloat, which stores a float's bit
    // pattern as an int; NaN and infinity come through, so range checks are left to the caller.
    std::memcpy (&value, &bits, sizeof value);
    return true;
}

bool ComponentLayoutReader::readDouble (double& value)
{
    juce::uint64 bits = 0;
    if (! readBytes (&bits, sizeof bits))
        return false;
    // As readFloat with eight bytes: swap to host order first, then copy the bit pattern.
    bits = juce::ByteOrder::swapIfBigEndian (bits);
    std::memcpy (&value, &bits, sizeof value);
    return true;
}

bool ComponentLayoutReader::readBool (bool& value)
{
    char byte = 0;
    if (! readBytes (&byte, 1))
        return false;
    // Any non-zero byte reads as true; the writer only writes 0 or 1.
    value = byte != 0;
    return true;
}

bool ComponentLayoutReader::readString (juce::String& text)
{
    // With no bytes left there is no room for the closing 0 byte, and data may be null, so the
    // search is never started.
    if (isExhausted())
        return false;

    const auto* start = data + position;
    // The search stays inside the bytes left; a string whose 0 byte is missing before the end
    // fails and position does not move.
    const auto* end = static_cast<const char*> (std::memchr (start, 0, getNumBytesLeft()));
    if (end == nullptr)
        return false;

    // JUCE keeps the bytes as they are and later steps over them by their lead bytes, so
    // a broken sequence could carry it past the end.
    const auto length = (size_t) (end - start);
    // The length is checked first because JUCE takes it as an int; a longer string fails rather
    // than being cut short.
    if (length > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString (start, (int) length))
        return false;

    text = juce::String::fromUTF8 (start, (int) length);
    // The cursor steps over the text and its 0 byte, so an empty string, a lone 0 byte, still
    // takes one byte.
    position += length + 1;
    return true;
}

bool ComponentLayoutReader::readBytes (void* destination, size_t numBytes)
{
    // Checked before copying, so a short read copies nothing and leaves position unchanged.
    if (getNumBytesLeft() < numBytes)
        return false;
    std::memcpy (destination, data + position, numBytes);
    position += numBytes;
    return true;
}

} // namespace Quellmark::Resources
