#pragma once

// The preferences dialog's skin: the product font, arrow and menus of ProductLookAndFeelBase
// with white combo boxes and black text; scroll bars, sliders, tooltips and resizer bars
// stay V2's. Owned by the dialog; message thread only.

#include "gui/lookandfeel/ProductLookAndFeelBase.h"

class PreferencesLookAndFeel : public ProductLookAndFeelBase
{
public:
    PreferencesLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreferencesLookAndFeel)
};
