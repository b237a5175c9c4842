#pragma once

// The standalone program's only top-level window: the engine's editor as its content, a
// native title bar with minimise and close buttons (no maximise), not resizable by the user,
// always the editor's size (also when the editor shows or hides its keyboard or browser).
// Closing it quits the program. Key presses the editor leaves alone (Ctrl+Q) go to the
// command manager's key mappings. It is a menu-bar model of the command manager that offers
// no menus and is never installed, so there is no menu bar.
//
// Created hidden and centred; its owner makes it visible. Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/window/FixedWindowSize.h"

class MainWindow : public juce::DocumentWindow,
                   public juce::MenuBarModel
{
public:
    // The editor comes from processor.createEditorIfNeeded(); processor and commandManager
    // outlive the window.
    MainWindow (juce::AudioProcessor& processor, juce::ApplicationCommandManager& commandManager);
    // Tells the processor that its editor goes before the editor is deleted.
    ~MainWindow() override;

    // Un-minimised, raised and given the focus, also under a window manager.
    void bringToFront();

    void closeButtonPressed() override;
    // The window manager's size limits follow the editor's size (see FixedWindowSize).
    void resized() override;
    void moved() override;
    void parentHierarchyChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    // A size the editor takes itself (a view change) is the window's size from then on; a
    // size the window manager forces on the window is undone.
    void childBoundsChanged (juce::Component* child) override;

    juce::StringArray getMenuBarNames() override { return {}; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}

private:
    juce::AudioProcessor& processor;
    juce::ApplicationCommandManager& commandManager;
    FixedWindowSize fixedSize;
    juce::Rectangle<int> editorSize;
    bool fittingEditorToWindow = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
