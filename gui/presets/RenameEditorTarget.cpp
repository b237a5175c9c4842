/*
 * Connects one in-place name editor to a preset tree item through a go-between that deletes
 * itself. open makes the target first and then the editor, which calls back setUpEditor,
 * getInitialText and textEntered, and calls editorClosed from its destructor. The item is held by
 * a weak reference, so once the item is deleted or dismiss clears it, every callback reaches
 * nothing and the initial text is empty. isOpen and dismiss reach the editor only through its weak
 * reference and the text editor's safe pointer, so both cope with an editor that is already gone.
 */
#include "gui/presets/RenameEditorTarget.h"

namespace Quellmark::Misc
{

PresetManager::FileRepresentingItem::RenameEditorTarget::RenameEditorTarget (FileRepresentingItem& itemToRename, juce::Component& overComponent)
    : item (&itemToRename),
      over (&overComponent)
{
}

PresetManager::FileRepresentingItem::RenameEditorTarget*
    PresetManager::FileRepresentingItem::RenameEditorTarget::open (FileRepresentingItem& itemToRename, juce::Component& overComponent,
                                                                   juce::Rectangle<int> area)
{
    // The target must exist before the editor, because the editor's constructor already calls
    // setUpEditor and getInitialText on it.
    auto* target = new RenameEditorTarget (itemToRename, overComponent);
    // The editor owns itself; this target deletes itself when the editor goes.
    target->editor = new Quellmark::GUI::InplaceTextEditor (overComponent, *target, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    // The caller does not own this pointer: it dangles once the editor closes, so keep it in a
    // juce::WeakReference, which the class supports.
    return target;
}

bool PresetManager::FileRepresentingItem::RenameEditorTarget::isOpen() const noexcept
{
    // textEditor is set only by setUpEditor, and a closing editor hides its text editor before its
    // deferred deletion, so it reads as not open in between.
    return editor != nullptr && textEditor != nullptr && textEditor->isVisible();
}

void PresetManager::FileRepresentingItem::RenameEditorTarget::dismiss()
{
    // Cleared first, so no later callback of the closing editor can reach the item.
    item = nullptr;

    // The Escape path hides the editor now and deletes it later from the message loop; its
    // destructor then calls editorClosed, so this target lives until then.
    if (auto* openEditor = editor.get(); openEditor != nullptr && textEditor != nullptr)
        openEditor->textEditorEscapeKeyPressed (*textEditor);
}

void PresetManager::FileRepresentingItem::RenameEditorTarget::setUpEditor (juce::TextEditor& textEditorToSetUp)
{
    textEditor = &textEditorToSetUp;
    // A maximum length of 0 sets no length limit.
    textEditorToSetUp.setInputRestrictions (0, nameCharacters);

    // The colour is searched up through the parents; white is used when the component underneath
    // is already gone.
    const auto background = over != nullptr ? over->findColour (juce::TextEditor::backgroundColourId, true) : juce::Colours::white;
    const auto contrast = background.contrasting (0.5f);
    textEditorToSetUp.setColour (juce::TextEditor::backgroundColourId, background);
    textEditorToSetUp.setColour (juce::TextEditor::highlightColourId, contrast);
    textEditorToSetUp.setColour (juce::TextEditor::textColourId, contrast);
    // Selected text takes the background colour over a highlight in the contrast colour, so a
    // selection shows inverted.
    textEditorToSetUp.setColour (juce::TextEditor::highlightedTextColourId, background);
    textEditorToSetUp.setColour (juce::CaretComponent::caretColourId, contrast);
}

juce::String PresetManager::FileRepresentingItem::RenameEditorTarget::getInitialText()
{
    return item != nullptr ? item->getUniqueName() : juce::String();
}

void PresetManager::FileRepresentingItem::RenameEditorTarget::textEntered (const juce::String& text)
{
    // The weak reference holds the base type, so the cast yields null when the item is gone or is
    // not a FileRepresentingItem.
    if (auto* itemToRename = dynamic_cast<FileRepresentingItem*> (item.get()))
        itemToRename->renameTo (text, RenameMode::ask);
}

void PresetManager::FileRepresentingItem::RenameEditorTarget::editorClosed()
{
    // The editor's destructor calls this as its last use of the target; the private destructor
    // leaves this as the only place that deletes it.
    delete this;
}

} // namespace Quellmark::Misc
