/*
 * Hosts the processor's editor in a native-titled window that is not user-resizable, and passes
 * its resize, move, hierarchy and paint events to fixedSize.
 */
#include "standalone/MainWindow.h"

MainWindow::MainWindow (juce::AudioProcessor& processorToShow, juce::ApplicationCommandManager& commands)
    : juce::DocumentWindow ({}, juce::Colours::black, minimiseButton | closeButton, true),
      processor (processorToShow),
      commandManager (commands)
{
    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (true);
    setApplicationCommandManagerToWatch (&commandManager);
    addKeyListener (commandManager.getKeyMappings());
    setWantsKeyboardFocus (false);

    // Resize-to-fit: the window follows the editor's size from now on.
    setContentOwned (processor.createEditorIfNeeded(), true);
    setResizable (false, false);
    centreWithSize (getWidth(), getHeight());
    setName ("Zarn");
}

MainWindow::~MainWindow()
{
    // This must run before clearContentComponent deletes the editor, so the processor can let go
    // of the editor it is about to lose.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
        processor.editorBeingDeleted (editor);

    setApplicationCommandManagerToWatch (nullptr);
    removeKeyListener (commandManager.getKeyMappings());
    clearContentComponent();
}

void MainWindow::closeButtonPressed()
{
    // Closing the window ends the whole application, not just this window.
    juce::JUCEApplicationBase::quit();
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();
    fixedSize.windowMovedOrResized (*this);
}

void MainWindow::moved()
{
    juce::DocumentWindow::moved();
    fixedSize.windowMovedOrResized (*this);
}

void MainWindow::parentHierarchyChanged()
{
    juce::DocumentWindow::parentHierarchyChanged();
    fixedSize.nativeWindowChanged();
}

void MainWindow::paintOverChildren (juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren (g);
    // Runs after every repaint; windowPainted resends the size limits when more than a second has
    // passed since the previous paint.
    fixedSize.windowPainted (*this);
}
