#pragma once

// A text editor laid over a component for renaming in place (a preset in the browser, a
// link's name). Return hands the text to the target; Escape or a loss of focus drop it.
// Either way the editor hides at once and deletes itself from the message loop; deleting the
// component it lies over deletes it at once. The target hears editorClosed last, whatever
// ended it.
//
// Create it with new and forget it: it owns itself, and nobody else may delete it.
//
//   new Quellmark::GUI::InplaceTextEditor (itemComponent, *this, 0, 0, 0, 0); // whole item
//
// The target's textEntered may delete the component the editor lies over (a browser
// rebuilding its items); the editor then is gone when textEntered returns.
//
// Message thread only. The target must outlive the editor.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::GUI
{

class InplaceTextEditor : public juce::TextEditor::Listener,
                          public juce::ComponentListener,
                          private juce::FocusChangeListener,
                          private juce::AsyncUpdater
{
public:
    class Target
    {
    public:
        // Once, before the text is set: input restrictions and the like.
        virtual void setUpEditor (juce::TextEditor&) {}
        // Once, right after setUpEditor: the text the editor starts with.
        virtual juce::String getInitialText() = 0;
        // On Return, once, with the editor's text (also when unchanged).
        virtual void textEntered (const juce::String& text) = 0;
        // First thing when the editor goes, however it ends.
        virtual void editorClosed() {}

    protected:
        ~Target() = default; // never deleted through this interface
    };

    // The editor covers (x, y, w, h) of overComponent, or all of it when w or h is not above 0,
    // and takes the keyboard focus with its text selected; its window gives a focus it gets
    // back (after a menu had it) to the editor. A window that hands the focus back to what had
    // it before a menu (without telling the editor it lost it) gets it taken back. Keys that a
    // KeyHold kept in the window are typed into it at once.
    InplaceTextEditor (juce::Component& overComponent, Target& target, int x, int y, int w, int h);

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;
    void componentBeingDeleted (juce::Component&) override;

private:
    ~InplaceTextEditor() override;

    // Hides the editor; the message loop deletes this.
    void close();
    void handleAsyncUpdate() override;
    void becomeTheWindowsFocus();
    void globalFocusChanged (juce::Component* focused) override;

    // Knows whether it was told of a loss of focus, which a window's own restore skips.
    struct NameEditor : juce::TextEditor
    {
        using juce::TextEditor::TextEditor;
        void focusLost (FocusChangeType cause) override;
        bool toldOfFocusLoss = false;
        bool ignoresFocusLoss = false;
    };

    NameEditor editor { "NameQuestioner" };
    juce::Component::SafePointer<juce::Component> overComponent;
    Target& target;
    bool closing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (InplaceTextEditor)
    JUCE_DECLARE_NON_COPYABLE (InplaceTextEditor)
};

} // namespace Quellmark::GUI
