// The Options window as a real window on an X server (run under tools/xvfb-run.sh): it opens
// centred with the native title bar, draws itself, and goes away when closed. Writes
// preferences-xvfb.png, a picture of the whole screen.

#include "gui/dialogs/PreferencesDialog.h"

#include "MessageLoop.h"
#include "ReviewPictures.h"
#include "ScratchEngine.h"
#include "TestAudioDevice.h"

#include <gtest/gtest.h>

namespace
{

// Runs the message loop for a while, so the window is mapped and painted.
void deliverMessagesFor (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    deliverMessagesUntil ([until] { return juce::Time::getMillisecondCounter() >= until; });
}

bool takeScreenshot (const juce::File& file)
{
    juce::ChildProcess screenshot;
    if (! screenshot.start (juce::StringArray { ZARN_SCREENSHOT_SCRIPT, file.getFullPathName() }))
        return false;
    screenshot.waitForProcessToFinish (20000);
    return screenshot.getExitCode() == 0 && file.getSize() > 0;
}

TEST (PreferencesWindow, OpensCentredWithTheNativeTitleBarAndClosesItself)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()) << "run me under tools/xvfb-run.sh";

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const ScratchEngine scratch ("PreferencesWindowTest");
    TestDeviceManager devices;

    juce::Component::SafePointer<PreferencesDialog> dialog (new PreferencesDialog (*scratch.engine, &devices.manager));
    dialog->showCentred();
    ASSERT_TRUE (deliverMessagesUntil ([&] { return dialog->isShowing(); }));
    deliverMessagesFor (700);

    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_NE (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
    EXPECT_TRUE (dialog->isCurrentlyModal (false));

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto bounds = dialog->getScreenBounds();
    EXPECT_LE (std::abs (bounds.getCentreX() - screen.getCentreX()), 1);
    EXPECT_LE (std::abs (bounds.getCentreY() - screen.getCentreY()), 1);

    const auto picture = getReviewFolder().getChildFile ("preferences-xvfb.png");
    getReviewFolder().createDirectory(); // a neighbouring test process may have made it
    ASSERT_TRUE (getReviewFolder().isDirectory());
    ASSERT_TRUE (takeScreenshot (picture));
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    // The dialog's grey, drawn by the window itself, below the tabs.
    const auto inside = dialog->getPanel().localPointToGlobal (juce::Point<int> (1000, 300));
    EXPECT_EQ (image.getPixelAt (inside.x, inside.y).getRed(), 0xc4) << "at " << inside.toString();

    dialog->closeButtonPressed();
    EXPECT_TRUE (deliverMessagesUntil ([&] { return dialog == nullptr; }));
}

} // namespace
