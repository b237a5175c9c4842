/*
 * Builds the product's shared skin: the constructor loads the arrow image, the colours and the
 * typeface, and every font getter then derives a sized copy of one kerned font through
 * getProductFont. Combo boxes reuse a single arrow image whose tint follows the pressed state, and
 * menus and menu bars share one grey gradient. Toggle buttons and group outlines redraw V2's
 * shapes so their text can use the product font.
 */
#include "gui/lookandfeel/ProductLookAndFeelBase.h"

#include "gui/lookandfeel/AlphaMaskTint.h"
#include "gui/widgets/CentredImage.h"
#include "gui/resources/ProductTypeface.h"
#include "gui/resources/SharedResourceManager.h"

namespace
{

const juce::Colour arrowColour (0xff666666);
const juce::Colour pressedArrowColour (0xffffffff);
const juce::Colour productBlue (0xff00afdb);

void setSharedColours (juce::LookAndFeel& lookAndFeel)
{
    lookAndFeel.setColour (juce::TextButton::buttonColourId, productBlue);
    lookAndFeel.setColour (juce::ComboBox::buttonColourId, productBlue);
    // Focus outlines are transparent, so the rectangle drawToggleButton draws round a focused
    // button shows only where a component sets its own outline colour.
    lookAndFeel.setColour (juce::TextEditor::focusedOutlineColourId, productBlue.withAlpha ((juce::uint8) 0));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffffffff));
    lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colour (0xffffffff));
    lookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xfffafad2));
    lookAndFeel.setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xffdeaf40));
    lookAndFeel.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xffc4c4c4));
    lookAndFeel.setColour (juce::TextEditor::highlightColourId, productBlue);
}

// Grey, lighter at the top; popup menus and menu bars.
void fillMenuGradient (juce::Graphics& g, int height)
{
    // The gradient spans exactly the height passed in, so each menu or bar gets the full range of
    // shades whatever its size.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff707070).brighter (0.1f), 0.0f, 0.0f,
                                             juce::Colour (0xff666666).brighter (0.1f), 0.0f, (float) height, false));
    g.fillAll();
}

} // namespace

ProductLookAndFeelBase::ProductLookAndFeelBase()
{
    // A scoped handle on the shared resources, used here only to read the arrow mask.
    const Quellmark::Resources::SharedResourceManager resources;

    arrowImage = createTintedImageFromAlphaMask (resources->getImage ("ComboBoxArrow_Alpha"), arrowColour);
    setSharedColours (*this);
    setUsingNativeAlertWindows (true);

    typeface = ProductTypeface::load();
    // Every font getter below derives its font from this one, so all product text shares the
    // typeface and the kerning.
    font = juce::Font (typeface).withExtraKerningFactor (extraKerning);
}

juce::Typeface::Ptr ProductLookAndFeelBase::getTypefaceForFont (const juce::Font&)
{
    // The same typeface whatever the font asks for, so fonts built elsewhere by name still render
    // in the product face.
    return typeface;
}

juce::Font ProductLookAndFeelBase::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return getProductFont ((float) buttonHeight * 0.5f);
}

// V2's toggle button in the own font.
void ProductLookAndFeelBase::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    // Text is at most 15 high and the tick box 1.1 times that, centred vertically 4 from the left;
    // a 16-high button gets font 12, box 13.2 and text starting at x 18.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (getProductFont (fontSize));

    // Halves the text's opacity for a disabled button; the tick box gets the enabled flag itself.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 5).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

void ProductLookAndFeelBase::drawPopupMenuBackground (juce::Graphics& g, int, int height)
{
    fillMenuGradient (g, height);
}

juce::Font ProductLookAndFeelBase::getPopupMenuFont()
{
    return getProductFont (14.0f);
}

void ProductLookAndFeelBase::drawMenuBarBackground (juce::Graphics& g, int, int height, bool, juce::MenuBarComponent&)
{
    fillMenuGradient (g, height);
}

juce::Font ProductLookAndFeelBase::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return getProductFont (14.0f);
}

// No face and no outline: the background colour (transparent unless the box or a parent
// sets one), the arrow, and the box's own label for the text.
void ProductLookAndFeelBase::drawComboBox (juce::Graphics& g, int, int, bool isButtonDown,
                                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    // Searches parents too, so a box takes a background colour set on any ancestor.
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId, true));

    // Retints only when the pressed state differs from the one the shared arrow last showed, so
    // ordinary repaints touch no pixels.
    if (isButtonDown != arrowShownPressed)
    {
        arrowShownPressed = isButtonDown;
        retintImage (arrowImage, isButtonDown ? pressedArrowColour : arrowColour);
    }

    drawImageCentred (g, arrowImage, { buttonX, buttonY, buttonW, buttonH });
}

juce::Font ProductLookAndFeelBase::getLabelFont (juce::Label& label)
{
    return getProductFont (label.getFont().getHeight());
}

juce::Font ProductLookAndFeelBase::getTabButtonFont (juce::TabBarButton&, float height)
{
    return getProductFont (height * 0.6f);
}

// V2's group outline with the title in the own font.
void ProductLookAndFeelBase::drawGroupComponentOutline (juce::Graphics& g, int width, int height, const juce::String& text,
                                                        const juce::Justification& position, juce::GroupComponent& group)
{
    const auto textH = 15.0f;
    const auto indent = 3.0f;
    const auto textEdgeGap = 4.0f;
    auto cs = 5.0f;

    const auto f = getProductFont (textH);

    juce::Path p;
    const auto x = indent;
    const auto y = f.getAscent() - 3.0f;
    const auto w = juce::jmax (0.0f, (float) width - x * 2.0f);
    const auto h = juce::jmax (0.0f, (float) height - y - indent);
    // The corner radius is at most half the outline's width or height, so the four arcs never
    // overlap.
    cs = juce::jmin (cs, w * 0.5f, h * 0.5f);
    const auto cs2 = 2.0f * cs;

    // The title gap is the text plus 4 on either side, capped to fit between the corners; with
    // width 200 and a 50-wide title, w is 194 and the gap 58.
    const auto textW = text.isEmpty() ? 0.0f
                                      : juce::jlimit (0.0f, juce::jmax (0.0f, w - cs2 - textEdgeGap * 2),
                                                      (float) f.getStringWidth (text) + textEdgeGap * 2.0f);
    auto textX = cs + textEdgeGap;

    // In that example left justification gives textX 9, centred 5 + (194 - 10 - 58) / 2 = 68,
    // right 194 - 5 - 58 - 4 = 127.
    if (position.testFlags (juce::Justification::horizontallyCentred))
        textX = cs + (w - cs2 - textW) * 0.5f;
    else if (position.testFlags (juce::Justification::right))
        textX = w - cs - textW - textEdgeGap;

    using juce::MathConstants;
    // The outline starts at the right end of the title gap and runs clockwise round all four
    // corners back to its left end, leaving the gap open for the title.
    p.startNewSubPath (x + textX + textW, y);
    p.lineTo (x + w - cs, y);
    p.addArc (x + w - cs2, y, cs2, cs2, 0, MathConstants<float>::halfPi);
    p.lineTo (x + w, y + h - cs);
    p.addArc (x + w - cs2, y + h - cs2, cs2, cs2, MathConstants<float>::halfPi, MathConstants<float>::pi);
    p.lineTo (x + cs, y + h);
    p.addArc (x, y + h - cs2, cs2, cs2, MathConstants<float>::pi, MathConstants<float>::pi * 1.5f);
    p.lineTo (x, y + cs);
    p.addArc (x, y, cs2, cs2, MathConstants<float>::pi * 1.5f, MathConstants<float>::twoPi);
    p.lineTo (x + textX, y);

    // Disabled groups draw both outline and title at half alpha.
    const auto alpha = group.isEnabled() ? 1.0f : 0.5f;

    g.setColour (group.findColour (juce::GroupComponent::outlineColourId).withMultipliedAlpha (alpha));
    g.strokePath (p, juce::PathStrokeType (2.0f));

    g.setColour (group.findColour (juce::GroupComponent::textColourId).withMultipliedAlpha (alpha));
    g.setFont (f);
    g.drawText (text, juce::roundToInt (x + textX), 0, juce::roundToInt (textW), juce::roundToInt (textH),
                juce::Justification::centred, true);
}
