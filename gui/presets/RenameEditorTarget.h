#pragma once

// What one in-place name editor of a preset tree item talks to. The editor may outlive the
// item (over the name label it stays while the item is deleted), so it never talks to the
// item itself: this go-between forwards to the item only while the item lives, and deletes
// itself when the editor goes. An item that leaves dismisses its editor first.

#include "gui/widgets/InplaceTextEditor.h"
#include "presets/tree/FileRepresentingItem.h"

namespace Quellmark::Misc
{

class PresetManager::FileRepresentingItem::RenameEditorTarget final : public Quellmark::GUI::InplaceTextEditor::Target
{
public:
    // Opens an editor for the item over the area of the component (all of it when empty).
    static RenameEditorTarget* open (FileRepresentingItem& item, juce::Component& over, juce::Rectangle<int> area);

    // The editor shows and takes typing.
    bool isOpen() const noexcept;
    // Closes the editor as Escape does: hidden now, deleted from the message loop, nothing
    // entered.
    void dismiss();

    // Only the name characters can be typed; the colours follow the text-editor background
    // of the component underneath.
    void setUpEditor (juce::TextEditor&) override;
    juce::String getInitialText() override;
    void textEntered (const juce::String& text) override;
    void editorClosed() override;

private:
    RenameEditorTarget (FileRepresentingItem& item, juce::Component& over);
    ~RenameEditorTarget() = default;

    juce::WeakReference<PresetTreeItemBase> item;
    juce::Component::SafePointer<juce::Component> over;
    juce::WeakReference<Quellmark::GUI::InplaceTextEditor> editor;
    juce::Component::SafePointer<juce::TextEditor> textEditor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RenameEditorTarget)
    JUCE_DECLARE_NON_COPYABLE (RenameEditorTarget)
};

} // namespace Quellmark::Misc
