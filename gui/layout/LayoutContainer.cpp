#include "gui/layout/LayoutContainer.h"

namespace Quellmark::Resources
{

namespace
{
const juce::Identifier createdByLayout ("createdByLayout");
}

LayoutContainer::~LayoutContainer()
{
    deleteCreatedByLayout (*this);
    deleteAllChildren();
}

void LayoutContainer::markAsCreatedByLayout (juce::Component& component)
{
    component.getProperties().set (createdByLayout, true);
}

bool LayoutContainer::wasCreatedByLayout (const juce::Component& component)
{
    return component.getProperties().contains (createdByLayout);
}

void LayoutContainer::deleteCreatedByLayout (juce::Component& root)
{
    // From the top of the stack down, as deleteAllChildren does; a deleted child leaves
    // the list, so the index stays valid.
    for (auto index = root.getNumChildComponents(); --index >= 0;)
    {
        auto* child = root.getChildComponent (index);
        deleteCreatedByLayout (*child);
        if (wasCreatedByLayout (*child))
            delete child;
    }
}

} // namespace Quellmark::Resources
