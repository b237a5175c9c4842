/*
 * Reads a COMPONENT resource from the table compiled into the binary into a LayoutRecord: first
 * the size, then each entry's header, followed by the payload type that the header's kind selects.
 * Reading stops at the first failed read. LayoutEntry holds the kind, the place and a payload
 * variant, and as() hands out the payload only when it has the asked type. LayoutRecord looks
 * entries up by name, in read order. countKinds, Bounds and boundsOf let tests compare kind
 * tallies and placements, with readable gtest messages.
 */
#pragma once

// The product's own resources as the editor finds them: through the resource provider in
// use (the table compiled into the binary) and the layout reader the loader uses.

#include "gui/layout/ComponentLayoutReader.h"
#include "gui/resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <variant>
#include <vector>

namespace
{

using LayoutPayload = std::variant<std::monostate, Quellmark::Resources::TextButtonPayload, Quellmark::Resources::ToggleButtonPayload,
                                   Quellmark::Resources::SliderPayload, Quellmark::Resources::LabelPayload,
                                   Quellmark::Resources::ComboBoxPayload, Quellmark::Resources::GroupPayload,
                                   Quellmark::Resources::TabbedPayload, Quellmark::Resources::ImageButtonPayload,
                                   Quellmark::Resources::KeyboardPayload, Quellmark::Resources::ImagePayload>;

struct LayoutEntry
{
    int kind = 0;
    Quellmark::Resources::LayoutPlace place;
    LayoutPayload payload;

    template <typename Payload>
    const Payload& as() const
    {
        // A wrong payload type throws with the entry's name, so a test fails plainly and nothing
        // reads a wrong alternative.
        const auto* payloadOfKind = std::get_if<Payload> (&payload);
        if (payloadOfKind == nullptr)
            throw std::runtime_error (("entry " + place.name + " has another kind").toStdString());
        return *payloadOfKind;
    }
};

struct LayoutRecord
{
    int width = 0, height = 0;
    std::vector<LayoutEntry> entries;
    bool complete = false; // read to its end without a fault

    const LayoutEntry* find (const juce::String& name) const
    {
        // The first entry with the name wins when names repeat; the pointer points into entries
        // and stays valid only while the vector is unchanged.
        for (const auto& entry : entries)
            if (entry.place.name == name)
                return &entry;
        return nullptr;
    }

    int indexOf (const juce::String& name) const
    {
        // The position in read order, or -1 when absent, so tests can check which entry comes
        // before another.
        for (size_t index = 0; index < entries.size(); ++index)
            if (entries[index].place.name == name)
                return (int) index;
        return -1;
    }
};

template <typename Payload>
bool readPayload (Quellmark::Resources::ComponentLayoutReader& reader, LayoutEntry& entry)
{
    Payload payload;
    // On failure entry.payload is left as it was; the caller then gives up on the whole record.
    if (! reader.readLayoutRecord (payload))
        return false;
    entry.payload = payload;
    return true;
}

// Reads the COMPONENT resource of that name (any case) entry by entry.
inline LayoutRecord readLayoutRecord (const juce::String& name)
{
    using namespace Quellmark::Resources;

    LayoutRecord record;
    const auto stream = ResourceManager::openResourceStream (name, "COMPONENT");
    // A missing resource yields a record of size 0 by 0 with no entries and complete false.
    if (stream == nullptr)
        return record;

    ComponentLayoutReader reader (stream->getData(), stream->getDataSize());
    if (! reader.readSize (record.width, record.height))
        return record;

    while (! reader.isExhausted())
    {
        LayoutEntryHeader header;
        if (! reader.readLayoutEntryHeader (header))
            return record;

        // The payload starts empty; kind 12 reads none and keeps std::monostate.
        LayoutEntry entry { header.kind, header.place, {} };
        auto ok = true;
        switch (header.kind)
        {
            case 0:  ok = readPayload<TextButtonPayload> (reader, entry); break;
            case 1:  ok = readPayload<ToggleButtonPayload> (reader, entry); break;
            case 2:  ok = readPayload<SliderPayload> (reader, entry); break;
            case 3:  ok = readPayload<LabelPayload> (reader, entry); break;
            case 5:  ok = readPayload<ComboBoxPayload> (reader, entry); break;
            case 6:  ok = readPayload<GroupPayload> (reader, entry); break;
            case 10: ok = readPayload<TabbedPayload> (reader, entry); break;
            case 12: break;
            case 13: ok = readPayload<ImageButtonPayload> (reader, entry); break;
            case 15: ok = readPayload<KeyboardPayload> (reader, entry); break;
            case 16: ok = readPayload<ImagePayload> (reader, entry); break;
            default: ok = false; break; // no shipped record uses the other kinds
        }
        // A failed payload drops that entry and ends reading: if the third entry fails, the record
        // keeps two entries and complete stays false.
        if (! ok)
            return record;
        record.entries.push_back (entry);
    }
    // Reached only when the reader ran out exactly at an entry boundary.
    record.complete = true;
    return record;
}

// Tallies entries per kind, ordered by kind: two labels and one slider give {2: 1, 3: 2}.
inline std::map<int, int> countKinds (const LayoutRecord& record)
{
    std::map<int, int> counts;
    for (const auto& entry : record.entries)
        ++counts[entry.kind];
    return counts;
}

struct Bounds
{
    int x, y, width, height;
    bool operator== (const Bounds& other) const { return x == other.x && y == other.y && width == other.width && height == other.height; }
};

// Lets gtest print both sides of a failed EXPECT_EQ on Bounds.
inline std::ostream& operator<< (std::ostream& os, const Bounds& bounds)
{
    return os << "(" << bounds.x << ", " << bounds.y << ", " << bounds.width << ", " << bounds.height << ")";
}

inline Bounds boundsOf (const LayoutEntry& entry)
{
    return { entry.place.x, entry.place.y, entry.place.width, entry.place.height };
}

} // namespace
