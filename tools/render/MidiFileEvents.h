#pragma once

// A standard MIDI file (format 0 or 1, tempo changes honoured) as one time-ordered list
// of channel events with time stamps in seconds.
//
// The tracks merge as a host plays them into one instrument: at equal times every note-off
// comes before every note-on, whichever track holds them, so a track that strikes a key
// again where another track releases it keeps its note. A key struck again while it still
// sounds is released just before (at the same time).
//
// Time division in ticks per quarter note or in SMPTE frames (24, 25, 29.97 or 30 frames
// per second). Files that are malformed, or that would make the renderer run away, are
// refused with a reason: a division of 0, an SMPTE rate that does not exist, a tempo of 0
// or a tempo event without three bytes, a track cut short, a data byte above 127, a
// running status with nothing to run on, a system message other than sysex and meta
// events, more than maxMidiFileBytes, or a last event after maxMidiFileSeconds.

#include <juce_audio_basics/juce_audio_basics.h>

struct MidiFileEvents
{
    juce::MidiMessageSequence events; // time stamps in seconds
    double endSeconds = 0.0;          // the time of the last event
};

// Real MIDI files are well below 1 MB; a larger file costs memory (about 60 bytes per
// event once read) and time without being music anyone renders.
constexpr juce::int64 maxMidiFileBytes = 4 * 1024 * 1024;
// As long as the longest tail: absurd tempos or tick deltas would otherwise ask for days
// of audio.
constexpr double maxMidiFileSeconds = 3600.0;

// False with a one-line reason that names the file when it is missing or refused.
bool loadMidiFile (const juce::File& file, MidiFileEvents& result, juce::String& error);

// The same for the bytes of a file; the reason does not name a file.
bool parseMidiFile (const void* data, size_t size, MidiFileEvents& result, juce::String& reason);
