/*
 * Parses the bytes of a standard MIDI file into channel events stamped in seconds. A ByteCursor
 * walks the bytes: readHeader checks the MThd chunk and its time division, then readTracks hands
 * each MTrk chunk to readTrack, which reads delta times and sends each event through readEvent
 * into one shared Content of channel events and tempo changes. inDeliveryOrder sorts the events of
 * all tracks by tick and inserts releases for keys struck again, and TickClock turns those ticks
 * into seconds, which needs them in non-decreasing order. Every failure returns false and sets a
 * reason, which readTracks prefixes with the track it came from.
 */
#include "MidiFileEvents.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <vector>

namespace
{
// A channel message of the file at its tick.
struct FileEvent
{
    juce::int64 tick = 0;
    std::array<juce::uint8, 3> bytes {};

    // The message type with the channel bits cleared, e.g. 0x93 gives 0x90.
    int kind() const { return bytes[0] & 0xf0; }
    // The length of the whole message, from the status byte: 2 for program change and channel
    // pressure, 3 for the other channel messages.
    int size() const { return juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]); }
    // A note-on with velocity 0 counts as a note-off, as the MIDI standard has it.
    bool isNoteOff() const { return kind() == 0x80 || (kind() == 0x90 && bytes[2] == 0); }
    bool isNoteOn() const { return kind() == 0x90 && bytes[2] != 0; }
    // One index per channel and key: channel 2 with key 60 gives 2 * 128 + 60 = 316, always below
    // the 16 * 128 bits of the sounding set.
    int key() const { return (bytes[0] & 0x0f) * 128 + bytes[1]; }
};

struct TempoChange
{
    juce::int64 tick = 0;
    // Seconds per quarter note, so 0.5 means 120 bpm.
    double secondsPerQuarter = 0.5;
};

// Ticks per quarter note (tempo changes apply), or SMPTE ticks per second (they do not).
struct TimeDivision
{
    // After a successful readHeader exactly one of the two is non-zero; TickClock takes
    // ticksPerQuarter == 0 to mean the SMPTE rate applies.
    int ticksPerQuarter = 0;
    double smpteTicksPerSecond = 0.0;
};

struct Content
{
    std::vector<FileEvent> events; // track by track, each in file order
    std::vector<TempoChange> tempos;
};

// Sets the reason and returns false, so that a failing check fits into one return expression.
bool refuse (juce::String& reason, const juce::String& text)
{
    reason = text;
    return false;
}

const char* const cutOff = "an event cut short at the end";

juce::String tooLarge()
{
    // Integer division in MB, so the 4 * 1024 * 1024 byte limit prints as 4.
    return "is larger than " + juce::String (maxMidiFileBytes / (1024 * 1024)) + " MB, far more than any MIDI file needs";
}

// Big-endian bytes, front to back; every read tells whether the bytes were there.
class ByteCursor
{
public:
    ByteCursor (const juce::uint8* begin, const juce::uint8* end) : p (begin), last (end) {}

    bool atEnd() const { return p >= last; }
    // Never negative: the cursor only advances through reads and skips that check what remains
    // first.
    size_t remaining() const { return (size_t) (last - p); }
    const juce::uint8* position() const { return p; }

    bool peek (juce::uint8& value) const
    {
        if (atEnd())
            return false;
        value = *p;
        return true;
    }

    bool skip (size_t count)
    {
        if (count > remaining())
            return false;
        p += count;
        return true;
    }

    // Big-endian, up to four bytes: 00 00 01 E0 gives 480. With too few bytes the cursor stays put
    // and value is untouched.
    bool read (int numBytes, juce::uint32& value)
    {
        if (remaining() < (size_t) numBytes)
            return false;
        value = 0;
        for (int i = 0; i < numBytes; ++i)
            value = (value << 8) | *p++;
        return true;
    }

    // A variable-length number of at most four bytes, as the format allows.
    bool readVariableLength (juce::uint32& value, bool& tooLong)
    {
        // Seven bits per byte, the high bit set on all but the last: 81 00 gives (1 << 7) | 0 =
        // 128.
        value = 0;
        tooLong = false;
        for (int i = 0; i < 4; ++i)
        {
            if (atEnd())
                return false;
            const auto byte = *p++;
            value = (value << 7) | (byte & 0x7fu);
            if ((byte & 0x80) == 0)
                return true;
        }
        // A fourth byte that still has its high bit set is refused rather than read further; the
        // cursor has then passed those four bytes.
        tooLong = true;
        return false;
    }

private:
    const juce::uint8* p;
    const juce::uint8* const last;
};

bool startsWith (const ByteCursor& cursor, const char* tag)
{
    // Compares the next four bytes with the tag without moving the cursor; the tag needs at least
    // four characters.
    return cursor.remaining() >= 4 && std::equal (tag, tag + 4, cursor.position());
}

// An RMID file wraps the MIDI file in RIFF chunks; its header follows within a few words.
void skipRiffWrapper (ByteCursor& cursor)
{
    if (! startsWith (cursor, "RIFF"))
        return;
    // Steps four bytes at a time, at most eight words; if no MThd turns up, the cursor stays where
    // it stopped and readHeader refuses the file as not standard.
    for (int word = 0; word < 8 && ! startsWith (cursor, "MThd"); ++word)
        if (! cursor.skip (4))
            return;
}

// The "MThd" chunk; leaves the cursor after it.
bool readHeader (ByteCursor& cursor, int& numTracks, TimeDivision& timeDivision, juce::String& reason)
{
    skipRiffWrapper (cursor);
    juce::uint32 length = 0, format = 0, tracks = 0, division = 0;
    // The length may exceed 6; the extra header bytes are skipped so that the first chunk follows.
    // length - 6 cannot wrap, because length < 6 is refused first by short-circuit.
    if (! startsWith (cursor, "MThd") || ! cursor.skip (4) || ! cursor.read (4, length) || length < 6
        || ! cursor.read (2, format) || ! cursor.read (2, tracks) || ! cursor.read (2, division) || ! cursor.skip (length - 6))
        return refuse (reason, "is not a standard MIDI file");

    if (format > 1)
        return refuse (reason, "is a MIDI file of format " + juce::String (format) + "; only formats 0 and 1 are played");
    if (format == 0 && tracks != 1)
        return refuse (reason, "is a MIDI file of format 0 with " + juce::String (tracks) + " tracks instead of one");
    numTracks = (int) tracks;

    // Top bit clear: ticks per quarter note in the other 15 bits, e.g. 0x01E0 is 480.
    if ((division & 0x8000) == 0)
    {
        timeDivision = { (int) division, 0.0 };
        // True for a non-zero division, otherwise the false of refuse with the reason set.
        return division != 0 || refuse (reason, "has a time division of 0 ticks per quarter note");
    }

    // SMPTE: minus the frames per second in the high byte, ticks per frame in the low one.
    const int frames = -(int) (juce::int8) (division >> 8);
    // E.g. 0xE728: the high byte 0xE7 is -25 as a signed byte, so 25 frames, and 0x28 is 40 ticks
    // per frame, 1000 ticks per second.
    const int ticksPerFrame = (int) (division & 0xff);
    // 29 stands for drop-frame 29.97, that is 30000 / 1001.
    const double framesPerSecond = frames == 29 ? 30000.0 / 1001.0 : (double) frames;
    if (frames != 24 && frames != 25 && frames != 29 && frames != 30)
        return refuse (reason, "has an SMPTE time division of " + juce::String (frames) + " frames per second; only 24, 25, 29.97 and 30 exist");
    if (ticksPerFrame == 0)
        return refuse (reason, "has an SMPTE time division of 0 ticks per frame");
    timeDivision = { 0, framesPerSecond * ticksPerFrame };
    return true;
}

// A meta event's data after its type byte; tempo changes are kept, the end of the track
// ends the reading.
bool readMetaEvent (ByteCursor& cursor, juce::int64 tick, Content& content, bool& endOfTrack, juce::String& reason)
{
    juce::uint32 type = 0, length = 0;
    bool tooLong = false;
    if (! cursor.read (1, type) || ! cursor.readVariableLength (length, tooLong))
        return refuse (reason, tooLong ? "a length longer than four bytes" : cutOff);

    // data is read only after skip has proven that all length bytes are there.
    const auto* data = cursor.position();
    if (! cursor.skip (length))
        return refuse (reason, cutOff);

    // 0x2F ends the track; readTrack stops after it, so any bytes after it in the chunk are never
    // read.
    endOfTrack = type == 0x2f;
    // Only set tempo (0x51) is kept; every other meta event is skipped whole.
    if (type != 0x51)
        return true;

    if (length != 3)
        return refuse (reason, "a tempo event of " + juce::String (length) + " bytes instead of 3");
    // Microseconds per quarter note in three big-endian bytes: 07 A1 20 is 500000, 0.5 s, i.e. 120
    // bpm.
    const int microseconds = (data[0] << 16) | (data[1] << 8) | data[2];
    if (microseconds == 0)
        return refuse (reason, "a tempo of 0 microseconds per quarter note");
    // The tempos of all tracks gather in one list with their ticks; TickClock sorts them.
    content.tempos.push_back ({ tick, microseconds * 1.0e-6 });
    return true;
}

// A channel message whose status is known (read or running); its data bytes follow.
bool readChannelMessage (ByteCursor& cursor, int status, juce::int64 tick, Content& content, juce::String& reason)
{
    FileEvent event;
    event.tick = tick;
    event.bytes[0] = (juce::uint8) status;
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
    // messages two.
    const int numData = ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) ? 1 : 2;
    for (int i = 1; i <= numData; ++i)
    {
        juce::uint32 byte = 0;
        if (! cursor.read (1, byte))
            return refuse (reason, cutOff);
        // A value above 127 is a status byte, which never belongs among data bytes.
        if (byte > 0x7f)
            return refuse (reason, "a data byte above 127");
        event.bytes[(size_t) i] = (juce::uint8) byte;
    }
    content.events.push_back (event);
    return true;
}

// Data that follows its variable length (system exclusive: nothing the renderer plays).
bool skipSized (ByteCursor& cursor, juce::String& reason)
{
    juce::uint32 length = 0;
    bool tooLong = false;
    if (! cursor.readVariableLength (length, tooLong))
        return refuse (reason, tooLong ? "a length longer than four bytes" : cutOff);
    return cursor.skip (length) || refuse (reason, cutOff);
}

// One event after its delta time. A data byte where the status belongs continues the last
// channel status (running status).
bool readEvent (ByteCursor& track, juce::int64 tick, int& runningStatus, Content& content, bool& endOfTrack, juce::String& reason)
{
    juce::uint8 status = 0;
    // Peek rather than read: under running status this byte is the first data byte and must stay
    // for readChannelMessage.
    if (! track.peek (status))
        return refuse (reason, cutOff);
    if (status < 0x80)
        return runningStatus != 0 ? readChannelMessage (track, runningStatus, tick, content, reason)
                                  : refuse (reason, "a data byte where a status byte belongs");

    // Cannot fail, as peek has just proven a byte is there.
    track.skip (1);
    if (status < 0xf0)
    {
        // Only channel statuses become the running status; meta and sysex events leave it as it
        // was.
        runningStatus = status;
        return readChannelMessage (track, status, tick, content, reason);
    }
    if (status == 0xff)
        return readMetaEvent (track, tick, content, endOfTrack, reason);
    if (status == 0xf0 || status == 0xf7)
        return skipSized (track, reason);
    // Any status from 0xF1 to 0xFE other than 0xF7 and 0xFF ends up here.
    return refuse (reason, "a system message 0x" + juce::String::toHexString ((int) status) + ", which files cannot hold,");
}

// The cursor comes by value and is bounded to this chunk's length, so reading a track never
// reaches into the next chunk.
bool readTrack (ByteCursor track, Content& content, juce::String& reason)
{
    // Ticks and running status start afresh for each track, as each track's delta times count from
    // its own start.
    juce::int64 tick = 0;
    int runningStatus = 0;
    // A track ends at its end-of-track event or at the end of its chunk, whichever comes first.
    for (bool endOfTrack = false; ! endOfTrack && ! track.atEnd();)
    {
        juce::uint32 delta = 0;
        bool tooLong = false;
        if (! track.readVariableLength (delta, tooLong))
            return refuse (reason, tooLong ? "a delta time longer than four bytes" : cutOff);
        // Each delta is below 2^28, so the 64-bit sum cannot overflow for any file under the size
        // limit.
        tick += delta;
        if (! readEvent (track, tick, runningStatus, content, endOfTrack, reason))
            return false;
    }
    return true;
}

// The track chunks after the header; chunks of other types are skipped, bytes after the
// last track are ignored.
bool readTracks (ByteCursor& cursor, int numTracks, Content& content, juce::String& reason)
{
    // track counts only MTrk chunks; other chunks advance the cursor without counting.
    for (int track = 1; track <= numTracks;)
    {
        const bool isTrack = startsWith (cursor, "MTrk");
        juce::uint32 length = 0;
        // Every chunk, track or not, has a four-byte tag and a four-byte length, so both kinds are
        // stepped over the same way.
        const bool hasHeader = cursor.skip (4) && cursor.read (4, length);
        const auto* start = cursor.position();
        if (! hasHeader || ! cursor.skip (length))
            return refuse (reason, "is cut short: it declares " + juce::String (numTracks) + " tracks and holds " + juce::String (track - 1));
        if (! isTrack)
            continue;
        // readTrack sets reason to what it found, e.g. "a data byte above 127", and this wraps it
        // into "has a data byte above 127 in track 2".
        if (! readTrack (ByteCursor (start, start + length), content, reason))
            return refuse (reason, "has " + reason + " in track " + juce::String (track));
        ++track;
    }
    return true;
}

// Every note-off of a tick before every note-on of it, otherwise track by track in file
// order; a key struck while it sounds is released first.
std::vector<FileEvent> inDeliveryOrder (std::vector<FileEvent> events)
{
    // The stable sort keeps file order, track by track, where the rule does not decide; note-offs
    // go before all other events of their tick. Track 1 striking key 60 and track 2 releasing it
    // at tick 480 deliver the release first, so the new note is kept.
    std::stable_sort (events.begin(), events.end(), [] (const FileEvent& a, const FileEvent& b)
                      { return a.tick != b.tick ? a.tick < b.tick : a.isNoteOff() && ! b.isNoteOff(); });

    std::vector<FileEvent> ordered;
    ordered.reserve (events.size());
    // One bit per channel and key, set from a note-on until its note-off.
    std::bitset<16 * 128> sounding;
    for (const auto& event : events)
    {
        // A note-on for a key that is still sounding gets a note-off of velocity 0 inserted before
        // it at the same tick.
        if (event.isNoteOn() && sounding[(size_t) event.key()])
            ordered.push_back ({ event.tick, { (juce::uint8) (0x80 | (event.bytes[0] & 0x0f)), event.bytes[1], 0 } });
        if (event.isNoteOn() || event.isNoteOff())
            sounding[(size_t) event.key()] = event.isNoteOn();
        ordered.push_back (event);
    }
    return ordered;
}

// Seconds of each tick in order, through the tempo changes of all tracks (120 bpm before the
// first), or at the fixed SMPTE rate.
class TickClock
{
public:
    TickClock (std::vector<TempoChange> changes, TimeDivision timeDivision)
        : tempos (std::move (changes)),
          ticksPerQuarter (timeDivision.ticksPerQuarter),
          smpteTicksPerSecond (timeDivision.smpteTicksPerSecond)
    {
        // The stable sort keeps list order among tempo changes at the same tick, so the one that
        // comes later in the list takes effect there.
        std::stable_sort (tempos.begin(), tempos.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });
    }

    // Ticks must not decrease from call to call.
    double secondsAt (juce::int64 tick)
    {
        // Fixed rate: at 1000 ticks per second, tick 1500 is at 1.5 s.
        if (ticksPerQuarter == 0)
            return (double) tick / smpteTicksPerSecond;

        // next, lastTick and seconds persist between calls, which is why ticks must not decrease.
        // With 480 ticks per quarter and a change to 0.25 s at tick 960, tick 960 is at 960 * 0.5
        // / 480 = 1.0 s and tick 1440 at 1.0 + 480 * 0.25 / 480 = 1.25 s.
        for (; next < tempos.size() && tempos[next].tick <= tick; ++next)
        {
            seconds += (double) (tempos[next].tick - lastTick) * secondsPerTick;
            lastTick = tempos[next].tick;
            secondsPerTick = tempos[next].secondsPerQuarter / ticksPerQuarter;
        }
        return seconds + (double) (tick - lastTick) * secondsPerTick;
    }

private:
    std::vector<TempoChange> tempos;
    const int ticksPerQuarter;
    const double smpteTicksPerSecond;
    size_t next = 0;
    juce::int64 lastTick = 0;
    double seconds = 0.0;
    // 120 bpm before the first change. It can read ticksPerQuarter because members are initialised
    // in declaration order.
    double secondsPerTick = ticksPerQuarter > 0 ? 0.5 / ticksPerQuarter : 0.0;
};
} // namespace

bool parseMidiFile (const void* data, size_t size, MidiFileEvents& result, juce::String& reason)
{
    // Checked before any byte is read, so an oversized buffer is refused without parsing.
    if ((juce::int64) size > maxMidiFileBytes)
        return refuse (reason, tooLarge());

    const auto* bytes = static_cast<const juce::uint8*> (data);
    ByteCursor cursor (bytes, bytes + size);
    int numTracks = 0;
    TimeDivision timeDivision;
    Content content;
    if (! readHeader (cursor, numTracks, timeDivision, reason) || ! readTracks (cursor, numTracks, content, reason))
        return false;

    // The tracks merge only after all have been read; the sort gives TickClock the non-decreasing
    // ticks it needs.
    const auto events = inDeliveryOrder (std::move (content.events));
    TickClock clock (std::move (content.tempos), timeDivision);
    // result is cleared only after header and tracks have been read; a refusal there leaves it as
    // it was.
    result = {};
    // Each event becomes a MidiMessage from its raw bytes, with the length from its status byte
    // and its time in seconds.
    for (const auto& event : events)
        result.events.addEvent (juce::MidiMessage (event.bytes.data(), event.size(), clock.secondsAt (event.tick)));

    // The time of the last event, or 0 for a file without channel events.
    result.endSeconds = result.events.getNumEvents() > 0 ? result.events.getEndTime() : 0.0;
    // Checked after conversion, because only the tempo changes tell how long the ticks last.
    if (result.endSeconds > maxMidiFileSeconds)
        return refuse (reason, "lasts longer than the " + juce::String (maxMidiFileSeconds, 0) + " s the renderer plays");
    return true;
}

bool loadMidiFile (const juce::File& file, MidiFileEvents& result, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "cannot read " + file.getFullPathName() + ": no such file";
        return false;
    }

    juce::MemoryBlock bytes;
    juce::String reason;
    // The size is checked before loading, so a huge file is never read into memory; parseMidiFile
    // repeats the check for callers that pass bytes directly.
    if (file.getSize() > maxMidiFileBytes)
        reason = tooLarge();
    else if (! file.loadFileAsData (bytes))
        reason = "cannot be read";
    else if (parseMidiFile (bytes.getData(), bytes.getSize(), result, reason))
        return true;

    // Each reason begins like a predicate, e.g. "cannot be read", so the path reads as its
    // subject.
    error = file.getFullPathName() + " " + reason;
    return false;
}
