/*
 * Forwards the device list to the inner type and wraps each created device. Each wrapper's keeper
 * appends its closed inner device to kept, so those devices live until this type is destroyed.
 */
#include "standalone/audio/ServerBackedDeviceType.h"

#include "standalone/audio/ServerBackedDevice.h"

ServerBackedDeviceType::ServerBackedDeviceType (std::unique_ptr<juce::AudioIODeviceType> innerType)
    : juce::AudioIODeviceType (innerType->getTypeName()),
      inner (std::move (innerType))
{
    inner->addListener (this);
}

ServerBackedDeviceType::~ServerBackedDeviceType()
{
    inner->removeListener (this);
}

int ServerBackedDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // The inner type only knows its own devices, so a wrapper is looked up by the device it wraps.
    if (auto* wrapper = dynamic_cast<ServerBackedDevice*> (device))
        device = &wrapper->getInner();
    return inner->getIndexOfDevice (device, asInput);
}

juce::AudioIODevice* ServerBackedDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    std::unique_ptr<juce::AudioIODevice> device (inner->createDevice (outputDeviceName, inputDeviceName));
    if (device == nullptr)
        return nullptr;
    // The keeper captures this, so the type must outlive the destructors of every device it made.
    return new ServerBackedDevice (std::move (device), [this] (std::unique_ptr<juce::AudioIODevice> closed) { kept.push_back (std::move (closed)); });
}
