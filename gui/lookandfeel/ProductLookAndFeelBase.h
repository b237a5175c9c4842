#pragma once

// What the product's two font-bearing look-and-feels share (ZARNLookAndFeel for the editor,
// PreferencesLookAndFeel for the preferences dialog): the product typeface for every font,
// drawn with 0.05 extra kerning; the combo-box arrow from mask "ComboBoxArrow_Alpha"; the
// popup-menu gradient; and V2's labels, toggle buttons, tabs and groups in the own font.
//
// The arrow image is tinted once and re-tinted in place only when a combo box is drawn with
// another pressed state than the last, so repaints allocate nothing. All combo boxes drawn
// by one look-and-feel share it.
//
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class ProductLookAndFeelBase : public juce::LookAndFeel_V2
{
public:
    static constexpr float extraKerning = 0.05f;

    // The own font at a height.
    juce::Font getProductFont (float height) const { return font.withHeight (height); }

    // Shares its pixels with the image the combo boxes are drawn with.
    const juce::Image& getComboBoxArrowImage() const noexcept { return arrowImage; }

    // Every font, whatever its name or style, in the product typeface.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar, juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    // Labels keep their font's height.
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;

protected:
    // The colours both skins share; each sets its combo-box colours itself.
    ProductLookAndFeelBase();

private:
    juce::Typeface::Ptr typeface;
    juce::Font font;
    juce::Image arrowImage;
    bool arrowShownPressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductLookAndFeelBase)
};
