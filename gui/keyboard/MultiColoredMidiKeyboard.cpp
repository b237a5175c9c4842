#include "gui/keyboard/MultiColoredMidiKeyboard.h"

#include <type_traits>
#include <utility>

MultiColoredMidiKeyboard::MultiColoredMidiKeyboard (juce::MidiKeyboardState& keyboardState, NoteDeviceQuery query)
    : Quellmark::GUI::BeepFreeMidiKeyboard (keyboardState),
      ownState (keyboardState),
      noteDevices (std::move (query))
{
    drawnDevice.fill (-1);
    // JUCE's keyboard keeps its timer base private; the display poll takes the timer's place.
    // The C-style cast reaches the private base; were it no longer a base, the cast would
    // reinterpret the keyboard, so a JUCE without that base must not compile.
    static_assert (std::is_base_of_v<juce::Timer, juce::MidiKeyboardComponent>,
                   "The keyboard's timer is stopped through JUCE's private Timer base: find another way to stop it");
    ((juce::Timer*) this)->stopTimer();
    keyPoll.attachTo (this);
}

void MultiColoredMidiKeyboard::setNotesHeldElsewhere (HeldNoteQuery query)
{
    notesHeldElsewhere = std::move (query);
    repaint();
}

bool MultiColoredMidiKeyboard::isHeldElsewhere (int midiNoteNumber) const
{
    return notesHeldElsewhere && notesHeldElsewhere (getMidiChannelsToDisplay(), midiNoteNumber);
}

void MultiColoredMidiKeyboard::timerCallback()
{
    juce::MidiKeyboardComponent::timerCallback();

    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        const auto elsewhere = isHeldElsewhere (note);
        const auto held = elsewhere || ownState.isNoteOnForChannels (getMidiChannelsToDisplay(), note);
        const auto device = held && noteDevices ? noteDevices (note) : -1;

        if (elsewhere != drawnHeldElsewhere[(size_t) note] || device != drawnDevice[(size_t) note])
        {
            drawnHeldElsewhere[(size_t) note] = elsewhere;
            drawnDevice[(size_t) note] = device;
            repaint (getRectangleForKey (note).getSmallestIntegerContainer());
        }
    }
}

void MultiColoredMidiKeyboard::setDeviceColour (int device, juce::Colour colour)
{
    deviceColours[device] = colour;
    repaint();
}

void MultiColoredMidiKeyboard::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    isDown = isDown || isHeldElsewhere (midiNoteNumber);
    const auto held = isDown ? findHeldKeyColour (midiNoteNumber, juce::Colours::transparentWhite, isOver) : std::nullopt;

    if (! held)
    {
        juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);
        return;
    }

    g.setColour (*held);
    g.fillRect (area);

    // JUCE's drawing of a key that is neither held nor under the mouse adds only its label
    // and separator lines over the fill.
    juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, false, false, lineColour, textColour);
}

void MultiColoredMidiKeyboard::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    isDown = isDown || isHeldElsewhere (midiNoteNumber);
    const auto held = isDown ? findHeldKeyColour (midiNoteNumber, noteFillColour, isOver) : std::nullopt;

    if (! held)
    {
        juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
        return;
    }

    // As JUCE draws a held black key, with the device colour in place of the key-down overlay.
    g.setColour (*held);
    g.fillRect (area);
    g.setColour (noteFillColour);
    g.drawRect (area);
}

std::optional<juce::Colour> MultiColoredMidiKeyboard::findHeldKeyColour (int midiNoteNumber, juce::Colour below, bool isOver) const
{
    if (! noteDevices)
        return std::nullopt;

    const auto found = deviceColours.find (noteDevices (midiNoteNumber));

    if (found == deviceColours.end())
        return std::nullopt;

    auto colour = below.overlaidWith (found->second);

    if (isOver)
        colour = colour.overlaidWith (findColour (mouseOverKeyOverlayColourId));

    return colour;
}
