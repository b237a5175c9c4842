#include "gui/dialogs/PreferencesDialog.h"

namespace
{

const juce::Colour dialogBackground (0xffc4c4c4);

} // namespace

PreferencesDialog::PreferencesDialog (AudioEngine& engine, juce::AudioDeviceManager* deviceManager, bool addToDesktop)
    : juce::DialogWindow ("Options", dialogBackground, true, addToDesktop),
      panel (*new PreferencesPanel (engine, deviceManager))
{
    setUsingNativeTitleBar (true);
    setContentOwned (&panel, true);
    setResizable (false, false);
    panel.onOk = [this] { exitModalState (1); };
}

PreferencesDialog::~PreferencesDialog()
{
    clearContentComponent();
}

void PreferencesDialog::showCentred()
{
    auto area = getParentComponent() != nullptr ? getParentComponent()->getLocalBounds() : juce::Rectangle<int>();
    if (getParentComponent() == nullptr)
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            area = display->userArea;

    if (! area.isEmpty())
        setTopLeftPosition (area.getX() + area.getWidth() / 2 - getWidth() / 2,
                            area.getY() + area.getHeight() / 2 - getHeight() / 2);

    setVisible (true);
    enterModalState (true, nullptr, true);
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        closeButtonPressed();
        return true;
    }
    return juce::DialogWindow::keyPressed (key);
}

void PreferencesDialog::closeButtonPressed()
{
    exitModalState (0);
}
