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
    becomeTheWindowsFocus();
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

// A window that lost the focus to a menu remembers what had it then, and hands it that back
// when the focus-in that this editor's own grab caused arrives. That event can wait in the
// display's queue until the next input, the first typed keys, which then go to the old
// component before any listener hears of the change. Telling the window it lost the focus while
// the editor has it makes the window remember the editor instead; the editor ignores that loss
// and takes the focus again.
void InplaceTextEditor::becomeTheWindowsFocus()
{
    auto* peer = editor.getPeer();
    if (peer == nullptr || ! editor.hasKeyboardFocus (false))
        return;

    editor.ignoresFocusLoss = true;
    peer->handleFocusLoss();
    editor.ignoresFocusLoss = false;
    editor.grabKeyboardFocus();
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
    if (ignoresFocusLoss)
        return;

    toldOfFocusLoss = true;
    juce::TextEditor::focusLost (cause);
}

} // namespace Quellmark::GUI
