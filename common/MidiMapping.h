#pragma once

// One kind of MIDI message mapped to one parameter record. Its owner (the engine's MIDI
// controller assignments) files it in the MidiMappingTable, which only indexes it.

class ParameterSlot;

namespace Quellmark::Parameter
{

class MidiMapping
{
public:
    enum Type
    {
        controller = 1,
        channelPressure = 2,
        pitchBend = 3,
        rpn = 4,
        nrpn = 5,
    };

    static constexpr unsigned int fourteenBitMaximum = 0x3FFF;

    // number: controller 0..127, or (N)RPN parameter 0..16383, ignored for pressure and
    // pitch bend; channel: 1..16, 0 for any channel. The target is not owned.
    MidiMapping (int typeToUse, int numberToUse, int channelToUse, unsigned int maximumToUse, ParameterSlot* targetToUse) noexcept
        : type (typeToUse), number (numberToUse), channel (channelToUse), maximum (maximumToUse), target (targetToUse)
    {
    }

    virtual ~MidiMapping() = default;

    // The normalized value of a raw message value, 0..1: raw / maximum, clamped, so a
    // step past either end stays at that end. With a maximum of 0 the mapping is a
    // switch: on from half the 14-bit range.
    virtual float getNormalisedValue (int raw) const noexcept
    {
        if (maximum == 0)
            return raw >= 8192 ? 1.0f : 0.0f;

        if (raw <= 0)
            return 0.0f;

        if ((unsigned int) raw >= maximum)
            return 1.0f;

        return (float) raw / (float) maximum;
    }

    const int type;
    const int number;
    const int channel;
    const unsigned int maximum;
    ParameterSlot* const target;
};

} // namespace Quellmark::Parameter
