#pragma once

// Reads a layout record (format in ComponentLayout.h) from its bytes, one entry header
// and one payload at a time. Every read returns false when the bytes end before the field
// does (the fields read so far are then of no use); nothing is read past the end.
// Strings must be valid UTF-8: other bytes fail the read like a missing end.
//
// The reader does not own the bytes; they must outlive it.

#include "gui/layout/ComponentLayout.h"

namespace Quellmark::Resources
{

class ComponentLayoutReader
{
public:
    ComponentLayoutReader (const void* data, size_t sizeInBytes) noexcept;

    bool readSize (int& width, int& height);
    bool isExhausted() const noexcept { return position >= size; }

    bool readLayoutEntryHeader (LayoutEntryHeader& header);

    bool readLayoutRecord (TextButtonPayload& payload);
    bool readLayoutRecord (ToggleButtonPayload& payload);
    bool readLayoutRecord (SliderPayload& payload);
    bool readLayoutRecord (LabelPayload& payload);
    bool readLayoutRecord (TextEditorPayload& payload);
    bool readLayoutRecord (ComboBoxPayload& payload);
    bool readLayoutRecord (GroupPayload& payload);
    bool readLayoutRecord (SubLayoutPayload& payload);
    bool readLayoutRecord (HyperlinkPayload& payload);
    bool readLayoutRecord (ViewportPayload& payload);
    bool readLayoutRecord (TabbedPayload& payload); // false also for a tab count the rest cannot hold
    bool readLayoutRecord (TabRecord& tab);
    bool readLayoutRecord (TreePayload& payload);
    bool readLayoutRecord (ImageButtonPayload& payload);
    bool readLayoutRecord (KeyboardPayload& payload);
    bool readLayoutRecord (ImagePayload& payload);

    // The fewest bytes a tab record takes: a colour and two empty strings.
    static constexpr size_t minimumTabRecordSize = 4 + 1 + 1;

private:
    bool readInt (int& value);
    bool readColour (LayoutColour& argb);
    bool readFloat (float& value);
    bool readDouble (double& value);
    bool readBool (bool& value);
    bool readString (juce::String& text);
    bool readBytes (void* destination, size_t numBytes);

    size_t getNumBytesLeft() const noexcept { return size - position; }

    const char* data;
    size_t size;
    size_t position = 0;
};

} // namespace Quellmark::Resources
