/*
 * Forwards every call to the inner device. It records whether the inner device was opened through
 * here and not closed here since, so the destructor can tell a device that closed by itself from
 * one that was closed on request.
 */
#include "standalone/audio/ServerBackedDevice.h"

ServerBackedDevice::ServerBackedDevice (std::unique_ptr<juce::AudioIODevice> innerDevice, Keeper keepClosedByItself)
    : juce::AudioIODevice (innerDevice->getName(), innerDevice->getTypeName()),
      inner (std::move (innerDevice)),
      keep (std::move (keepClosedByItself))
{
}

ServerBackedDevice::~ServerBackedDevice()
{
    // Only an inner device that was opened here and then closed without close() is handed to the
    // keeper; any other is deleted with this object.
    if (openedHere && ! inner->isOpen() && keep)
        keep (std::move (inner));
}

juce::String ServerBackedDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                       double sampleRate, int bufferSizeSamples)
{
    const auto error = inner->open (inputChannels, outputChannels, sampleRate, bufferSizeSamples);
    openedHere = error.isEmpty();
    return error;
}

void ServerBackedDevice::close()
{
    openedHere = false;
    inner->close();
}
