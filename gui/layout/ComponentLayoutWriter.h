#pragma once

// Writes a layout record (format in ComponentLayout.h) entry by entry:
//
//   ComponentLayoutWriter writer (1425, 750);
//   writer.add ({ "Background", 0, 0, 1195, 656 }, ImagePayload { "Background" });
//   writer.add ({ "MeterL", 692, 32, 116, 5 });   // placement only
//   const auto record = writer.getRecord();
//
// Each add writes the header with the kind that belongs to the payload type. writeHeader
// and the field writers write any kind and any bytes, for records that are meant to be
// odd (other kinds, counts that do not match what follows).

#include "gui/layout/ComponentLayout.h"

namespace Quellmark::Resources
{

class ComponentLayoutWriter
{
public:
    ComponentLayoutWriter (int width, int height);

    void add (const LayoutPlace& place); // placement
    void add (const LayoutPlace& place, const TextButtonPayload& payload);
    void add (const LayoutPlace& place, const ToggleButtonPayload& payload);
    void add (const LayoutPlace& place, const SliderPayload& payload);
    void add (const LayoutPlace& place, const LabelPayload& payload);
    void add (const LayoutPlace& place, const TextEditorPayload& payload);
    void add (const LayoutPlace& place, const ComboBoxPayload& payload);
    void add (const LayoutPlace& place, const GroupPayload& payload);
    void add (const LayoutPlace& place, const SubLayoutPayload& payload);
    void add (const LayoutPlace& place, const HyperlinkPayload& payload);
    void add (const LayoutPlace& place, const ViewportPayload& payload);
    void add (const LayoutPlace& place, const TabbedPayload& payload);
    void add (const LayoutPlace& place, const TreePayload& payload);
    void add (const LayoutPlace& place, const ImageButtonPayload& payload);
    void add (const LayoutPlace& place, const KeyboardPayload& payload);
    void add (const LayoutPlace& place, const ImagePayload& payload);

    void writeHeader (int kind, const LayoutPlace& place);
    void writeInt (int value);
    void writeColour (LayoutColour argb);
    void writeFloat (float value);
    void writeDouble (double value);
    void writeBool (bool value);
    void writeString (const juce::String& text);

    juce::MemoryBlock getRecord() const;

private:
    void writeHeader (LayoutKind kind, const LayoutPlace& place);
    void writeTab (const TabRecord& tab);

    juce::MemoryOutputStream stream;
};

} // namespace Quellmark::Resources
