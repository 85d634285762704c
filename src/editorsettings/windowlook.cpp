/*
 * Builds the application palette from the editor colours kept in the settings file, and applies
 * that palette to the whole application.
 */
#include "windowlook.h"

#include "editorsettings/colorvalues.h"
#include "editorsettings/editorsettings.h"
#include "editorsettings/qtcolors.h"
#include "look/apppalette.h"
#include "platform/apppaths.h"
#include "platform/inifile.h"

QPalette TWindowLook::paletteFor(const TEditorSettings &settings)
{
    if (ColorValues::isSystemColor(settings.color) || settings.color == ColorValues::clNone)
        return TAppPalette::desktop();
    // The text colour falls back to the desktop's text colour when the font colour is none. The
    // selection colours are used as toColor returns them, which is invalid for none.
    const QPalette desktop = TAppPalette::desktop();
    TSchemeColors colors;
    colors.background = QtColors::toColor(settings.color);
    colors.text = QtColors::toColorOr(settings.fontColor, desktop.color(QPalette::Text));
    colors.selectionBackground = QtColors::toColor(settings.selectedBackground);
    colors.selectionText = QtColors::toColor(settings.selectedForeground);
    return TAppPalette::fromScheme(colors);
}

void TWindowLook::applyStored()
{
    TEditorSettings settings;
    // The settings are read from the main ini file each time, so the palette matches what the
    // dialog last saved.
    settings.read(TIniFile(appPaths().mainIniFile));
    TAppPalette::apply(paletteFor(settings));
}
