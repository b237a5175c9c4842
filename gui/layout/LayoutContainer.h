#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::Resources
{

// A plain component that deletes its children with itself, and with them everything that
// layout records created below it. The layout loader makes the components it fills from
// nested records of this type (a sub-layout's new child, viewport content, tab pages), so
// replacing or deleting one frees what the record created in it; as the parent of a
// record it frees all the record made.
//
// The loader marks the components it creates for the parent's owner (not viewport
// content or tab pages, which their widget owns). A record may put children into a child
// that code made (a sub-layout entry on it); deleteCreatedByLayout finds those too.
class LayoutContainer : public juce::Component
{
public:
    using juce::Component::Component;
    ~LayoutContainer() override;

    static void markAsCreatedByLayout (juce::Component& component);
    static bool wasCreatedByLayout (const juce::Component& component);

    // Deletes every marked component below root, the innermost first. Components that
    // code made and JUCE's own inner components stay.
    static void deleteCreatedByLayout (juce::Component& root);
};

} // namespace Quellmark::Resources
