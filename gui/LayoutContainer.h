#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quellmark::Resources
{

// A plain component that deletes its children with itself. The layout loader makes the
// components it fills from nested records of this type (a sub-layout's new child, viewport
// content, tab pages), so replacing or deleting one frees what the record created in it.
class LayoutContainer : public juce::Component
{
public:
    using juce::Component::Component;
    ~LayoutContainer() override { deleteAllChildren(); }
};

} // namespace Quellmark::Resources
