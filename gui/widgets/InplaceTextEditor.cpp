#include "gui/widgets/InplaceTextEditor.h"

namespace Quellmark::GUI
{

InplaceTextEditor::InplaceTextEditor (juce::Component& over, Target& targetToUse, int x, int y, int w, int h)
    : overComponent (&over),
      target (targetToUse)
{
    over.addComponentListener (this);

    if (w <= 0 || h <= 0)
    {
        x = y = 0;
        w = over.getWidth();
        h = over.getHeight();
    }

    editor.setBounds (x, y, w, h);
    editor.addListener (this);
    editor.setSelectAllWhenFocused (true);

    target.setUpEditor (editor);
    editor.setText (target.getInitialText(), true);

    editor.setVisible (true);
    over.addChildComponent (editor);
    editor.toFront (true);
    editor.grabKeyboardFocus();
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

InplaceTextEditor::~InplaceTextEditor()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    target.editorClosed();

    if (overComponent != nullptr)
        overComponent->removeComponentListener (this);

    cancelPendingUpdate();
}

void InplaceTextEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (closing)
    {
        close();
        return;
    }

    closing = true;
    editor.setVisible (false);

    const juce::WeakReference<InplaceTextEditor> self (this);
    target.textEntered (editor.getText());

    // The target deleted the component under the editor, and with it the editor.
    if (self == nullptr)
        return;

    close();
}

void InplaceTextEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    close();
}

void InplaceTextEditor::textEditorFocusLost (juce::TextEditor&)
{
    close();
}

void InplaceTextEditor::componentBeingDeleted (juce::Component&)
{
    delete this;
}

void InplaceTextEditor::close()
{
    closing = true;
    editor.setVisible (false);
    triggerAsyncUpdate();
}

void InplaceTextEditor::handleAsyncUpdate()
{
    delete this;
}

// A window that gets the focus back after a menu gives it to the component that had it then,
// silently: the editor hears no loss and would stay open without the keys.
void InplaceTextEditor::globalFocusChanged (juce::Component* focused)
{
    if (closing || focused == &editor || editor.toldOfFocusLoss || focused == nullptr)
        return;
    if (focused->getPeer() == editor.getPeer() && editor.isShowing())
        editor.grabKeyboardFocus();
}

void InplaceTextEditor::NameEditor::focusLost (FocusChangeType cause)
{
    toldOfFocusLoss = true;
    juce::TextEditor::focusLost (cause);
}

} // namespace Quellmark::GUI
