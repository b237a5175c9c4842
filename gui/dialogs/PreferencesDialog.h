#pragma once

// The modal window "Options" around a PreferencesPanel: native title bar, a close button,
// Escape closes it, not resizable. Every change in the panel takes effect at once, so OK,
// the close button and Escape all just close it.
//
//   (new PreferencesDialog (engine, engine.getAudioDeviceManager()))->showCentred (editor);
//
// showCentred enters the modal state (modal loops are off, so it returns at once) and the
// dialog deletes itself when it closes; the result is 1 after OK, 0 after the close button
// or Escape. A window manager iconifying the window does not close it. Message thread only.
//
// Over an editor in a window, the window belongs to the editor's top-level window (the host's,
// for a plug-in): a window manager keeps it above that window, and it hides and shows again
// with it.

#include "gui/dialogs/PreferencesPanel.h"

#include <memory>

class X11FrameExtentsRequest;
class X11TopLevelWatch;

class PreferencesDialog : public juce::DialogWindow
{
public:
    // onDesktop false keeps the window off the screen (for tests without a display).
    PreferencesDialog (AudioEngine& engine, juce::AudioDeviceManager* deviceManager, bool onDesktop = true);
    ~PreferencesDialog() override;

    // Centres the window over the editor, or over the main display's user area without one,
    // and makes it modal; deleted when it closes. The editor outlives the window. On the
    // desktop the window shows, at its full size, once the window manager has said which
    // frame it gets (at once without one): until then it is not visible and not modal.
    void showCentred (juce::Component* editor = nullptr);

    PreferencesPanel& getPanel() const noexcept { return panel; }

    void minimisationStateChanged (bool iconified) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;

private:
    juce::Rectangle<int> getAreaToCentreOver (juce::Component* editor) const;
    void showInFrame (juce::BorderSize<int> frame);
    void showWithEditor (bool editorShown);
    void stayModal (bool takeFocus);

    PreferencesPanel& panel; // the window's content, which the window owns
    const bool goesOnDesktop;
    std::unique_ptr<X11TopLevelWatch> editorWindow;
    std::unique_ptr<X11FrameExtentsRequest> frameRequest; // until the window first shows
    juce::BorderSize<int> frameBorder;
    bool hiddenWithEditor = false;
    bool iconifiedWhileModal = false; // the modal state ends only for that: it starts again
    juce::Rectangle<int> placeWhileShown; // while hidden with the editor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesDialog)
};
