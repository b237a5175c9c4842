#pragma once

// The main panel's on-screen keyboard: a held key is filled with the colour of the device
// that plays its note, as the engine reports it (the device that last started the note).
// Keys that are not held, and held keys of a device without a colour, are drawn as JUCE
// draws them.
//
// The colour is chosen while painting and never stored on the component: setting a colour
// makes the keyboard repaint, so a paint that set one would repaint for ever.
//
// Message thread only. The note-device query is called while painting; the engine answers
// it from atomics that the audio thread writes, so a key may show the previous device's
// colour until the next repaint.

#include "gui/BeepFreeMidiKeyboard.h"

#include <functional>
#include <map>
#include <optional>

class MultiColoredMidiKeyboard : public Quellmark::GUI::BeepFreeMidiKeyboard
{
public:
    // note (0..127) -> device index; any number outside the colour map means no colour.
    using NoteDeviceQuery = std::function<int (int note)>;

    MultiColoredMidiKeyboard (juce::MidiKeyboardState& keyboardState, NoteDeviceQuery noteDevices);

    // Inserts or replaces the colour of a device index.
    void setDeviceColour (int device, juce::Colour colour);

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    // The held key's device colour, with the mouse-over tint when the mouse is over it.
    std::optional<juce::Colour> findHeldKeyColour (int midiNoteNumber, juce::Colour below, bool isOver) const;

    std::map<int, juce::Colour> deviceColours;
    NoteDeviceQuery noteDevices;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiColoredMidiKeyboard)
};
