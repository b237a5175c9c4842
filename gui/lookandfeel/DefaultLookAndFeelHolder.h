#pragma once

// Makes the shared ZARNLookAndFeel JUCE's default look-and-feel for as long as any holder
// lives. Each editor holds one: with two plug-in instances open in one host, closing the
// first editor keeps the skin of the second. The first holder installs it; the last one
// removes it (unless something else became the default meanwhile) and drops the reference.
// JUCE caches which typeface serves a font, so that cache is cleared on every change.
//
// Message thread only.

#include "gui/lookandfeel/ZARNLookAndFeel.h"

class DefaultLookAndFeelHolder
{
public:
    DefaultLookAndFeelHolder();
    ~DefaultLookAndFeelHolder();

    ZARNLookAndFeel& getLookAndFeel() const noexcept { return *lookAndFeel; }

    static int getNumHolders() noexcept;

private:
    const ZARNLookAndFeel::Ptr lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeelHolder)
};
