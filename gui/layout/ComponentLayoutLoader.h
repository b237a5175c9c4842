#pragma once

// Applies a layout record (format in ComponentLayout.h) to a parent: sizes the parent to
// (0, 0, width, height), then for each entry in order finds the parent's direct child of
// the entry's name, or creates one of the entry's type, configures it from the payload
// and places it. An existing child of a fitting type (a subclass counts) is kept and
// brought to the front, so the named children stack in entry order above the unnamed
// ones. Kinds outside 0..16 place like kind 12; kind 14 places nothing. Nested records
// (kinds 7, 9, 10) are applied into the child, a new viewport content or new tab pages.
//
// Results: true when the record was found and applied to its end. False, with the
// entries before applied and nothing after, when
//   - the record is missing or shorter than its size,
//   - an entry's bytes end early or hold a string that is not UTF-8 (the entry is not
//     applied),
//   - a child of the entry's name exists with a type that does not fit,
//   - a value lies outside what JUCE takes: slider style (0..12), text-box position
//     (0..4), tab orientation (0..3), key width (finite, above 0), keys (0..127, lowest
//     not above highest), a distance in pixels beyond maxLayoutPixels (the record's
//     size makes it fail before the parent is touched),
//   - a keyboard entry names no existing keyboard.
// A nested record applies at most maxNestingDepth levels below the outermost one, and a
// record already being applied further out is not applied again: such a nested record
// counts as missing (its component stays empty) and the outer record goes on.
//
// Children the loader creates belong to the parent's owner, which frees them with
// LayoutContainer::deleteCreatedByLayout (a LayoutContainer parent does so itself), also
// those a sub-layout entry put into a child that code made. Viewport content and tab pages
// belong to their viewport or tabbed component and free what their records made.

#include "gui/layout/ComponentLayoutReader.h"
#include "gui/resources/ResourceManager.h"

#include <vector>

namespace juce
{
class MidiKeyboardComponent;
}

namespace Quellmark::Resources
{

class ComponentLayoutLoader
{
public:
    static constexpr int maxNestingDepth = 8;

    // Images named by the records come from this manager's cache.
    explicit ComponentLayoutLoader (ResourceManager& resources) noexcept;

    bool apply (juce::Component& parent, const juce::String& layoutName);

private:
    bool applyRecord (juce::Component& parent, ComponentLayoutReader& reader);
    bool applyNextEntry (juce::Component& parent, ComponentLayoutReader& reader);

    template <typename Child, typename Payload>
    bool applyEntry (juce::Component& parent, ComponentLayoutReader& reader, const LayoutPlace& place);
    bool applySubLayout (juce::Component& parent, ComponentLayoutReader& reader, const LayoutPlace& place);
    bool applyKeyboard (juce::Component& parent, ComponentLayoutReader& reader, const LayoutPlace& place);

    std::unique_ptr<juce::Component> createNestedContent (const juce::String& name, const juce::String& layoutName);

    void configure (juce::TextButton& button, const TextButtonPayload& payload);
    void configure (juce::ToggleButton& button, const ToggleButtonPayload& payload);
    void configure (juce::Slider& slider, const SliderPayload& payload);
    void configure (juce::Label& label, const LabelPayload& payload);
    void configure (juce::TextEditor& editor, const TextEditorPayload& payload);
    void configure (juce::ComboBox& box, const ComboBoxPayload& payload);
    void configure (juce::GroupComponent& group, const GroupPayload& payload);
    void configure (juce::HyperlinkButton& button, const HyperlinkPayload& payload);
    void configure (juce::Viewport& viewport, const ViewportPayload& payload);
    void configure (juce::TabbedComponent& tabs, const TabbedPayload& payload);
    void configure (juce::TreeView& tree, const TreePayload& payload);
    void configure (juce::ImageButton& button, const ImageButtonPayload& payload);
    void configure (juce::MidiKeyboardComponent& keyboard, const KeyboardPayload& payload);
    void configure (juce::ImageComponent& image, const ImagePayload& payload);

    ResourceManager& resources;
    std::vector<const void*> recordsInProgress; // outermost first
};

} // namespace Quellmark::Resources
