#include "MidiFileEvents.h"

bool loadMidiFile (const juce::File& file, MidiFileEvents& result, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return false;
    }
    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    int format = -1;
    if (! stream.openedOk() || ! midi.readFrom (stream, true, &format) || format < 0 || format > 1)
    {
        error = file.getFullPathName() + " is not a standard MIDI file of format 0 or 1";
        return false;
    }

    midi.convertTimestampTicksToSeconds();
    result = {};
    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* holder : *midi.getTrack (track))
            if (! holder->message.isMetaEvent() && ! holder->message.isSysEx())
                result.events.addEvent (holder->message);
    result.events.sort();
    result.events.updateMatchedPairs();
    if (result.events.getNumEvents() > 0)
        result.endSeconds = result.events.getEndTime();
    return true;
}
