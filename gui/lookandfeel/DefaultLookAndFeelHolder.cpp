/*
 * Counts live holders, so the shared look-and-feel is made JUCE's default by the first holder and
 * taken out by the last.
 */
#include "gui/lookandfeel/DefaultLookAndFeelHolder.h"

namespace
{

int numHolders = 0;

void makeDefault (juce::LookAndFeel* lookAndFeel)
{
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);
    juce::Typeface::clearTypefaceCache();
}

} // namespace

DefaultLookAndFeelHolder::DefaultLookAndFeelHolder()
    : lookAndFeel (ZARNLookAndFeel::getSharedInstance())
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (numHolders++ == 0)
        makeDefault (lookAndFeel.get());
}

DefaultLookAndFeelHolder::~DefaultLookAndFeelHolder()
{
    // Left alone if another look-and-feel became the default meanwhile.
    if (--numHolders == 0 && &juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        makeDefault (nullptr);
}

int DefaultLookAndFeelHolder::getNumHolders() noexcept
{
    return numHolders;
}
