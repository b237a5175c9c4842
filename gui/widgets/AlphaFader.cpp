/*
 * Each timer tick lowers alpha by fadeStep and writes it into the colour of every target.
 */
#include "gui/widgets/AlphaFader.h"

#include <algorithm>

void AlphaFader::addTarget (juce::Component* component, int colourId)
{
    if (component == nullptr)
        return;

    const std::pair<juce::Component*, int> target { component, colourId };

    // The duplicate check is a linear search of the pairs.
    if (std::find (targets.begin(), targets.end(), target) == targets.end())
        targets.push_back (target);
}

void AlphaFader::applyAlpha()
{
    for (auto& [component, colourId] : targets)
    {
        // withAlpha replaces the alpha of the current colour instead of scaling it, so repeated
        // ticks never compound.
        component->setColour (colourId, component->findColour (colourId).withAlpha (alpha));
        component->repaint();
    }
}

void AlphaFader::timerCallback()
{
    alpha -= fadeStep;

    // Clamped so that the last tick never sets a negative alpha, and the timer stops there.
    if (alpha <= 0.0f)
    {
        alpha = 0.0f;
        stopTimer();
    }

    applyAlpha();
}
