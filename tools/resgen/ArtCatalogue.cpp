/*
 * Draws every image resource of the editor and registers each under a name in the resource list.
 * One panel painter, one dialog painter and one icon painter are built on the shared typeface and
 * reused for all their images. The strip and mask painters are called through static functions.
 * Boolean and integer arguments pick variants of one drawing, such as a star's hover state or a
 * button's pressed state, and each variant becomes its own named image. The layout records refer
 * to several of these names, such as Background and CPU_Warning, so a rename must be made in both
 * places.
 */
#include "ArtCatalogue.h"

#include "DialogPainter.h"
#include "MaskPainter.h"
#include "Palette.h"
#include "PanelPainter.h"
#include "StripPainter.h"

namespace Zarn::Resgen
{

void addAllImages (ResourceList& resources, const ArtTypeface& typeface)
{
    const PanelPainter panel (typeface);
    const DialogPainter dialogs (typeface);
    const IconPainter icons (typeface);

    resources.addImage ("Background", panel.paintBackground (false));
    resources.addImage ("BackgroundWithRings", panel.paintBackground (true));
    resources.addImage ("PresetBrowserBackground", panel.paintPresetBrowserBackground());
    resources.addImage ("SectionBackground", panel.paintSectionBackground());
    resources.addImage ("KeyboardOverlay", panel.paintKeyboardOverlay());
    resources.addImage ("Divider", panel.paintDivider());
    resources.addImage ("PresetTreeDivider", panel.paintPresetTreeDivider());
    resources.addImage ("MessageBackground", dialogs.paintMessageBackground());
    resources.addImage ("SplashScreen", dialogs.paintSplashScreen());

    // Each device gets one knob filmstrip, named Knob plus the device's name from PanelGeometry
    // and coloured with that device's palette entry. The macro knob then gets its own strip in the
    // macro colour.
    for (int device = 0; device < PanelGeometry::numDevices; ++device)
        resources.addImage (juce::String ("Knob") + PanelGeometry::devices[device].name, StripPainter::paintKnobStrip (Palette::device (device)));
    resources.addImage ("KnobMacro", StripPainter::paintKnobStrip (Palette::macro));
    for (int device = 0; device < PanelGeometry::numDevices; ++device)
        resources.addImage (juce::String ("LED_") + PanelGeometry::devices[device].name, StripPainter::paintLedStrip (Palette::device (device)));

    // MaskPainter supplies both the list of mask names and the drawing for each name, so a new
    // mask added there needs no change here.
    for (const auto& name : MaskPainter::getMaskNames())
        resources.addImage (name, MaskPainter::paintMask (name, typeface));

    // True selects the overload look and false the high-load warning, so each name gets the
    // matching variant.
    resources.addImage ("CPU_Overload", icons.paintCpuWarning (true));
    resources.addImage ("CPU_Warning", icons.paintCpuWarning (false));
    resources.addImage ("CutLinkCursor", icons.paintCutLinkCursor());
    resources.addImage ("FavButtonOff", icons.paintFavouriteStar (false, false));
    resources.addImage ("FavButtonOffHover", icons.paintFavouriteStar (false, true));
    resources.addImage ("FavButtonOn", icons.paintFavouriteStar (true, false));
    resources.addImage ("FavButtonOnHover", icons.paintFavouriteStar (true, true));
    // The integer picks the button state: 0 normal, 1 mouse over, 2 pressed.
    resources.addImage ("MsgButton", dialogs.paintMessageButton (0));
    resources.addImage ("MsgButtonHover", dialogs.paintMessageButton (1));
    resources.addImage ("MsgButtonPressed", dialogs.paintMessageButton (2));
    resources.addImage ("PresetBrowserButtonClose", icons.paintBrowserButton (false, false));
    resources.addImage ("PresetBrowserButtonCloseHover", icons.paintBrowserButton (false, true));
    resources.addImage ("PresetBrowserButtonOpen", icons.paintBrowserButton (true, false));
    resources.addImage ("PresetBrowserButtonOpenHover", icons.paintBrowserButton (true, true));
    resources.addImage ("PresetFolderClosed", icons.paintFolder (false));
    resources.addImage ("PresetFolderOpen", icons.paintFolder (true));
    resources.addImage ("LogoQuellmark", icons.paintMakerLogo (false));
    resources.addImage ("LogoQuellmarkAbout", icons.paintMakerLogo (true));
    resources.addImage ("LogoZARN", icons.paintProductLogo());
    resources.addImage ("LogoORNA", icons.paintEngineLogo());
}

} // namespace Zarn::Resgen
