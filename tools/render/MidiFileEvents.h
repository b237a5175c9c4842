#pragma once

// A standard MIDI file (format 0 or 1, tempo changes honoured) as one time-ordered list
// of channel events with time stamps in seconds.

#include <juce_audio_basics/juce_audio_basics.h>

struct MidiFileEvents
{
    juce::MidiMessageSequence events; // time stamps in seconds
    double endSeconds = 0.0;          // the time of the last event
};

// False with a one-line reason when the file is missing or malformed.
bool loadMidiFile (const juce::File& file, MidiFileEvents& result, juce::String& error);
