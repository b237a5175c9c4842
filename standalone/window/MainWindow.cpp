/*
 * Wraps the processor's editor in a native-title-bar window of the editor's size. Moves, resizes,
 * repaints and new native windows are routed to FixedWindowSize so that the size limits are
 * written again. editorSize records the editor's own size. childBoundsChanged updates it except
 * while resized lays out the content, which fittingEditorToWindow marks, so a size the window
 * forces on the editor is undone rather than recorded.
 */
#include "standalone/window/MainWindow.h"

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
    // centreWithSize keeps the size setContentOwned gave the window from the editor and only
    // places it.
    centreWithSize (getWidth(), getHeight());
    if (auto* editor = getContentComponent())
        editorSize = editor->getLocalBounds();
    setName ("Zarn");
}

MainWindow::~MainWindow()
{
    // The processor is told its editor goes while the editor still exists, before
    // clearContentComponent deletes it.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
        processor.editorBeingDeleted (editor);

    setApplicationCommandManagerToWatch (nullptr);
    removeKeyListener (commandManager.getKeyMappings());
    clearContentComponent();
}

void MainWindow::bringToFront()
{
    setMinimised (false);
    toFront (true);
}

void MainWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

void MainWindow::resized()
{
    {
        const juce::ScopedValueSetter<bool> fitting (fittingEditorToWindow, true);
        juce::DocumentWindow::resized();
    }

    // A window manager that ignores the size limits stretched the editor: back to its size,
    // which resizes the window to fit it again.
    auto* editor = getContentComponent();
    if (editor != nullptr && ! editorSize.isEmpty() && ! isMinimised() && editor->getLocalBounds() != editorSize)
    {
        editor->setSize (editorSize.getWidth(), editorSize.getHeight());
        // The limits are not written here: setting the editor's size makes the window fit it
        // again, and that next resized call writes them.
        return;
    }

    fixedSize.windowMovedOrResized (*this);
}

void MainWindow::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && child == getContentComponent() && ! fittingEditorToWindow)
        editorSize = child->getLocalBounds();

    juce::DocumentWindow::childBoundsChanged (child);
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
    fixedSize.windowPainted (*this);
}
