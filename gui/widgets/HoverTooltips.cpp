#include "gui/widgets/HoverTooltips.h"

namespace Quellmark::GUI
{

HoverTooltips::HoverTooltips (juce::Component& watchedComponent)
    : watched (watchedComponent)
{
    watched.addMouseListener (this, true);
}

HoverTooltips::~HoverTooltips()
{
    watched.removeMouseListener (this);
}

void HoverTooltips::setEnabled (bool on)
{
    enabled = on;
    if (! enabled)
        window.reset();
    else if (window == nullptr && watched.isMouseOver (true))
        window = std::make_unique<juce::TooltipWindow>();
}

void HoverTooltips::mouseEnter (const juce::MouseEvent&)
{
    if (enabled && window == nullptr)
        window = std::make_unique<juce::TooltipWindow>();
}

// Moving from one child to the next leaves one inside the component; only a pointer outside
// it has gone.
void HoverTooltips::mouseExit (const juce::MouseEvent& event)
{
    if (! watched.getLocalBounds().contains (event.getEventRelativeTo (&watched).getPosition()))
        window.reset();
}

} // namespace Quellmark::GUI
