#include "gui/widgets/InplaceTextEditor.h"

#include "gui/widgets/KeyHold.h"
#include "gui/widgets/WindowFocus.h"

// JUCE 7.0.5's TextEditor::setText stores the text in its text value too, and the value's
// change message, when it comes, sets that text again (TextHolderComponent::valueChanged). On
// another JUCE, check juce_TextEditor.cpp still does so (or drop the synchronous delivery
// below) and rerun tools/name-editor-keys.sh before changing the version here.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "InplaceTextEditor relies on JUCE 7.0.5's TextEditor text value: re-check it (see above)");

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
    // setText also sets the editor's text value, whose change message would set the text
    // again when it arrives: after keys typed before it, which it would undo.
    editor.getTextValue().getValueSource().sendChangeMessage (true);

    editor.setVisible (true);
    over.addChildComponent (editor);
    editor.toFront (false);
    becomeTheWindowsFocus();
    juce::Desktop::getInstance().addFocusChangeListener (this);

    // Typed after the click or menu choice that opened the editor, before it was there.
    if (editor.hasKeyboardFocus (false))
        KeyHold::takeKeysFor (editor);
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

// The window may still owe itself a focus-in (a menu had the focus, the window manager is
// activating it): the editor must be what that hands the focus back to (see WindowFocus.h).
void InplaceTextEditor::becomeTheWindowsFocus()
{
    editor.ignoresFocusLoss = true;
    makeTheWindowsFocus (editor);
    editor.ignoresFocusLoss = false;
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
