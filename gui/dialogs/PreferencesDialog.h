#pragma once

// The modal window "Options" around a PreferencesPanel: native title bar, a close button,
// Escape closes it, not resizable. Every change in the panel takes effect at once, so OK,
// the close button and Escape all just close it.
//
//   (new PreferencesDialog (engine, engine.getAudioDeviceManager()))->showCentred();
//
// showCentred enters the modal state (modal loops are off, so it returns at once) and the
// modal manager deletes the dialog when it closes; the result is 1 after OK, 0 after the
// close button or Escape. Message thread only.

#include "gui/dialogs/PreferencesPanel.h"

class PreferencesDialog : public juce::DialogWindow
{
public:
    // addToDesktop false keeps the window off the screen (for tests without a display).
    PreferencesDialog (AudioEngine& engine, juce::AudioDeviceManager* deviceManager, bool addToDesktop = true);
    ~PreferencesDialog() override;

    // Centres the window over its parent, or over the main display's user area when it has
    // none, shows it and makes it modal; deleted when it closes.
    void showCentred();

    PreferencesPanel& getPanel() const noexcept { return panel; }

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

private:
    PreferencesPanel& panel; // the window's content, which the window owns

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesDialog)
};
