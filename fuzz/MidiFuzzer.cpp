// Fuzzes the MIDI input path: the bytes become a few blocks of host-delivered MIDI events
// (see FuzzInput.h) that run through processBlock, followed by a quiet block for the
// tails. Every block's output must be finite.

#include "FuzzInput.h"
#include "FuzzRig.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Upper bound on input blocks per run; any bytes still unread after the sixteenth block are
// ignored, which keeps a single run from rendering without end.
constexpr int maxBlocks = 16;
// Empty blocks rendered after the input, each at ZarnFuzz::maxBlockSize, so that what the input
// left sounding decays through processBlock.
constexpr int tailBlocks = 1;

// Bytes that follow a status byte in a short message.
int dataBytesAfter (int status)
{
    // For channel messages the high nibble decides. Program change (0xC0) and channel pressure
    // (0xD0) take one data byte, and every other channel message takes two. System messages fall
    // through to the exact status below.
    switch (status & 0xF0)
    {
        case 0xC0:
        case 0xD0:
            return 1;
        case 0xF0:
            break;
        default:
            return 2;
    }

    // Among system messages, only quarter frame (0xF1) and song select (0xF3) carry one byte, and
    // song position (0xF2) carries two. Real-time and undefined statuses count as carrying none.
    switch (status)
    {
        case 0xF1:
        case 0xF3:
            return 1;
        case 0xF2:
            return 2;
        default:
            return 0;
    }
}

// Turns the fuzz bytes into blocks of events, each event being a position byte followed by a
// message. The read pointer and runningStatus persist across readBlock calls, so a block boundary
// neither skips bytes nor resets running status.
class EventReader
{
public:
    // With maskDataBytes, short-message data bytes lose their top bit so they stay 7-bit; without
    // it, raw bytes reach the engine.
    EventReader (const std::uint8_t* bytes, size_t size, int samplesPerBlock, bool maskDataBytes)
        : data (bytes), end (bytes + size), blockSize (samplesPerBlock), maskData (maskDataBytes) {}

    // Fills the next block's events; false when the input is used up.
    bool readBlock (juce::MidiBuffer& events)
    {
        // Cleared first, so a false return leaves an empty buffer.
        events.clear();
        if (data >= end)
            return false;

        // -1 means no event has been taken yet, so the first event always lands in this block even
        // if it carries the newBlock flag.
        int last = -1;
        while (data < end)
        {
            const int positionByte = *data;
            // The low seven bits scale onto the block. With blockSize 512, byte 0x40 gives 64 *
            // 512 / 128 = 256, and 0x7F gives 508, so a position never reaches blockSize.
            const int position = (positionByte & 0x7F) * blockSize / 128;
            // A set newBlock flag or an earlier position ends the block without consuming the
            // byte. The next readBlock starts with it, so positions within one block never go
            // backwards.
            if (last >= 0 && ((positionByte & ZarnFuzz::newBlock) != 0 || position < last))
                return true; // the event opens the next block

            ++data;
            last = position;
            if (! readMessage (events, position))
            {
                // A message cut off by the end of the input is dropped and the rest consumed.
                // Events already added still render in this block, and the next call returns
                // false.
                data = end;
                return true;
            }
        }
        return true;
    }

private:
    int dataByte (std::uint8_t byte) const { return maskData ? (byte & 0x7F) : byte; }

    // False when the input ends inside the message.
    bool readMessage (juce::MidiBuffer& events, int position)
    {
        // A position byte that is the last byte of the input has no message; false drops it.
        if (data >= end)
            return false;

        int status = *data++;

        // A data byte where a status is expected reuses the last channel status (running status).
        // Before any channel status has been seen, the byte is skipped as a lone byte and reading
        // goes on.
        if (status < 0x80)
        {
            if (runningStatus == 0)
                return true;
            // Stepping back lets the byte be read again as the first data byte.
            --data; // the byte is the first data byte
            status = runningStatus;
        }

        // A stray end-of-sysex byte adds no event.
        if (status == 0xF7)
            return true;

        // The byte after 0xF0 gives the body length in its low six bits (0 to 63), and the body is
        // masked to seven bits and framed by 0xF0 and 0xF7, so the message is always well formed.
        // For example, length byte 0x45 gives 5 body bytes and a 7-byte message.
        if (status == 0xF0)
        {
            if (data >= end)
                return false;
            const int length = *data++ & 0x3F;
            if (end - data < length)
                return false;

            // Room for the longest body, 63 bytes, plus the two framing bytes.
            std::uint8_t sysex[2 + 0x3F];
            sysex[0] = 0xF0;
            for (int i = 0; i < length; ++i)
                sysex[1 + i] = (std::uint8_t) (data[i] & 0x7F);
            sysex[1 + length] = 0xF7;
            data += length;
            events.addEvent (juce::MidiMessage (sysex, length + 2), position);
            return true;
        }

        const int count = dataBytesAfter (status);
        if (end - data < count)
            return false;

        // Only channel statuses become the running status; system messages leave it as it was.
        if (status < 0xF0)
            runningStatus = status;

        switch (count)
        {
            case 0:  events.addEvent (juce::MidiMessage (status), position); break;
            case 1:  events.addEvent (juce::MidiMessage (status, dataByte (data[0])), position); break;
            default: events.addEvent (juce::MidiMessage (status, dataByte (data[0]), dataByte (data[1])), position); break;
        }
        data += count;
        return true;
    }

    const std::uint8_t* data;
    const std::uint8_t* const end;
    const int blockSize;
    const bool maskData;
    // 0 means none yet, since any stored status is at least 0x80.
    int runningStatus = 0;
};

// Switches between every receive slot on omni (0) and one channel per slot: slot 0 on channel 1
// and device n on channel n + 1. The static keeps the setting the engine was left with across
// runs, so a repeat request makes no engine calls.
void setReceiveChannels (AudioEngine& engine, bool perDevice)
{
    static bool current = false; // the engine starts with every channel on omni
    if (perDevice == current)
        return;
    current = perDevice;

    engine.setMidiReceiveChannel (0, perDevice ? 1 : 0, true);
    for (int device = 1; device <= AudioEngine::numDevices; ++device)
        engine.setMidiReceiveChannel (device, perDevice ? device + 1 : 0, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // An empty input has no setup byte.
    if (size == 0)
        return 0;

    auto& rig = ZarnFuzz::Rig::get();
    // The setup byte holds flag bits for per-device channels and raw data bytes, plus two bits at
    // blockSizeShift that pick one of the four block sizes.
    const int setup = data[0];
    setReceiveChannels (rig.getEngine(), (setup & ZarnFuzz::MidiSetup::perDeviceChannels) != 0);

    const int blockSize = ZarnFuzz::MidiSetup::blockSizes[(setup >> ZarnFuzz::MidiSetup::blockSizeShift) & 3];
    EventReader reader (data + 1, size - 1, blockSize, (setup & ZarnFuzz::MidiSetup::rawDataBytes) == 0);

    juce::MidiBuffer events;
    // Stops at maxBlocks or when the reader runs out. An input of just the setup byte renders no
    // input block, and any longer input renders at least one.
    for (int block = 0; block < maxBlocks && reader.readBlock (events); ++block)
        rig.render (events, blockSize, "an input block");

    for (int block = 0; block < tailBlocks; ++block)
    {
        events.clear();
        rig.render (events, ZarnFuzz::maxBlockSize, "a tail block");
    }

    rig.reset();
    return 0;
}
