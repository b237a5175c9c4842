#pragma once

// The main panel's on-screen keyboard: a held key is filled with the colour of the device
// that plays its note, as the engine reports it (the device that last started the note).
// Keys that are not held, and held keys of a device without a colour, are drawn as JUCE
// draws them. Besides its own notes it shows notes held elsewhere (MIDI input) as held,
// without playing them: they never enter its keyboard state.
//
// The colour is chosen while painting and never stored on the component: setting a colour
// makes the keyboard repaint, so a paint that set one would repaint for ever.
//
// Message thread only. The queries are called while painting and by the keyboard's poll
// (timerCallback, every 50 ms on the window's display refresh in place of JUCE's keyboard
// timer, see DisplayRefreshPoll); the engine answers them from atomics that the audio thread
// writes. The poll repaints a key when the notes held elsewhere change, or when a held key's
// device does (a note played here learns its device only once the audio thread starts it).

#include "common/DisplayRefreshPoll.h"
#include "gui/keyboard/BeepFreeMidiKeyboard.h"

#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <optional>

class MultiColoredMidiKeyboard : public Quellmark::GUI::BeepFreeMidiKeyboard
{
public:
    // note (0..127) -> device index; any number outside the colour map means no colour.
    using NoteDeviceQuery = std::function<int (int note)>;

    MultiColoredMidiKeyboard (juce::MidiKeyboardState& keyboardState, NoteDeviceQuery noteDevices);

    // (channel mask, note) -> whether the note is held elsewhere on one of those channels.
    using HeldNoteQuery = std::function<bool (int channelMask, int note)>;
    void setNotesHeldElsewhere (HeldNoteQuery query);

    // Inserts or replaces the colour of a device index.
    void setDeviceColour (int device, juce::Colour colour);

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

    void timerCallback() override;
    const Quellmark::Misc::DisplayRefreshPoll& getPoll() const noexcept { return keyPoll; }

private:
    bool isHeldElsewhere (int midiNoteNumber) const;

    // The held key's device colour, with the mouse-over tint when the mouse is over it.
    std::optional<juce::Colour> findHeldKeyColour (int midiNoteNumber, juce::Colour below, bool isOver) const;

    juce::MidiKeyboardState& ownState;
    std::map<int, juce::Colour> deviceColours;
    NoteDeviceQuery noteDevices;
    HeldNoteQuery notesHeldElsewhere;

    // As last drawn, for the timer: held elsewhere, and the device of a held key (-1: none).
    std::bitset<128> drawnHeldElsewhere;
    std::array<int, 128> drawnDevice;

    static constexpr int pollIntervalMs = 50; // as JUCE's keyboard timer
    Quellmark::Misc::DisplayRefreshPoll keyPoll { pollIntervalMs, [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiColoredMidiKeyboard)
};
