// The program's JACK type: JUCE's, each device wrapped so that one whose server went away is
// kept rather than deleted, since libjack may still call it. Shown on the ticking test type,
// whose device closes by itself when unplugged, as a JACK device does when its server stops.

#include "NamedRows.h"
#include "support/TickingDeviceType.h"
#include "standalone/audio/ServerBackedDevice.h"
#include "standalone/audio/ServerBackedDeviceType.h"

#include <gtest/gtest.h>

namespace
{

class ServerBackedDeviceTypeTest : public ::testing::Test
{
protected:
    ServerBackedDeviceTypeTest()
    {
        auto ticking = std::make_unique<TickingDeviceType>();
        inner = ticking.get();
        type = std::make_unique<ServerBackedDeviceType> (std::move (ticking));
        type->scanForDevices();
    }

    std::unique_ptr<juce::AudioIODevice> openDevice() const
    {
        std::unique_ptr<juce::AudioIODevice> device (type->createDevice (TickingDeviceType::deviceName, {}));
        if (device != nullptr)
        {
            EXPECT_EQ (device->open ({}, 3, TickingDevice::sampleRate, TickingDevice::blockSize), juce::String());
        }
        return device;
    }

    static TickingDevice& innerOf (juce::AudioIODevice& device)
    {
        return dynamic_cast<TickingDevice&> (dynamic_cast<ServerBackedDevice&> (device).getInner());
    }

    TickingDeviceType* inner = nullptr;
    std::unique_ptr<ServerBackedDeviceType> type;
};

TEST_F (ServerBackedDeviceTypeTest, OffersTheInnerTypesDevicesAndFindsThemAgain)
{
    EXPECT_EQ (type->getTypeName(), TickingDeviceType::typeName);
    EXPECT_EQ (type->getDeviceNames (false), juce::StringArray (TickingDeviceType::deviceName));
    EXPECT_EQ (type->createDevice ("No Such Device", {}), nullptr);

    const auto device = openDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), TickingDeviceType::deviceName);
    EXPECT_EQ (device->getTypeName(), TickingDeviceType::typeName);
    EXPECT_TRUE (device->isOpen());
    EXPECT_EQ (type->getIndexOfDevice (device.get(), false), 0) << "the Options page shows it as the chosen one";
}

TEST_F (ServerBackedDeviceTypeTest, PassesOnThatTheListChanged)
{
    struct Counter : juce::AudioIODeviceType::Listener
    {
        void audioDeviceListChanged() override { ++count; }
        int count = 0;
    } counter;

    type->addListener (&counter);
    inner->rescanAndAnnounce();
    type->removeListener (&counter);
    EXPECT_EQ (counter.count, 1);
}

// How the device was left when the device manager deleted it.
struct DeviceEndRow
{
    const char* name;
    bool closedThroughTheWrapper;
    bool serverWent;
    int kept;
};

class DeviceEnd : public ServerBackedDeviceTypeTest, public ::testing::WithParamInterface<DeviceEndRow>
{
};

TEST_P (DeviceEnd, KeepsOnlyADeviceThatClosedByItself)
{
    const auto& row = GetParam();
    auto device = openDevice();
    ASSERT_NE (device, nullptr);
    auto& ticking = innerOf (*device);

    if (row.closedThroughTheWrapper)
        device->close();
    if (row.serverWent)
        ticking.unplug();
    device.reset();

    EXPECT_EQ (type->getNumKeptDevices(), row.kept);
    if (row.kept > 0)
        ticking.close(); // as libjack's late second shutdown call does: the device is still there
}

const DeviceEndRow deviceEndRows[] {
    { "ServerWentWhileOpen", false, true, 1 },
    { "StillOpen", false, false, 0 },
    { "ClosedThroughTheWrapper", true, false, 0 },
    { "ClosedThroughTheWrapperThenServerWent", true, true, 0 },
};
INSTANTIATE_TEST_SUITE_P (Rows, DeviceEnd, ::testing::ValuesIn (deviceEndRows), rowName);

} // namespace
