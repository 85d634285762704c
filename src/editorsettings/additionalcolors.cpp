/*
 * Reads and writes the four colorTextSelect keys of the additional-colours section. The on/off
 * switch is written through TEditorDisplayOptions, and that class's reader also serves start-up.
 */
#include "additionalcolors.h"

#include "editor/editordisplayoptions.h"
#include "platform/inifile.h"

namespace
{

const QString section = QLatin1String(TAdditionalColors::Section);
const QString boxKey = QStringLiteral("colorTextSelect.Box");
const QString foregroundKey = QStringLiteral("colorTextSelect.Foreground");
const QString backgroundKey = QStringLiteral("colorTextSelect.Background");
const QString visibleKey = QStringLiteral("colorTextSelect.Visible");

} // namespace

void TAdditionalColors::read(const TIniFile &ini)
{
    box = ini.ReadInteger(section, boxKey, box);
    foreground = ini.ReadInteger(section, foregroundKey, foreground);
    background = ini.ReadInteger(section, backgroundKey, background);
    // read takes visible from this section's own key. Only readHighlightText looks at the main
    // section's switch.
    visible = ini.ReadBool(section, visibleKey, visible);
}

void TAdditionalColors::write(TIniFile &ini) const
{
    ini.WriteInteger(section, boxKey, box);
    ini.WriteInteger(section, foregroundKey, foreground);
    ini.WriteInteger(section, backgroundKey, background);
    // The switch is the editors' own: their one writer sets both of its keys.
    TEditorDisplayOptions::writeHighlightText(ini, visible);
}

// Forwards to TEditorDisplayOptions, the same class write uses for this switch, so reading and
// writing agree on its key and text form.
bool TAdditionalColors::readHighlightText(const TIniFile &ini, bool current)
{
    return TEditorDisplayOptions::readHighlightText(ini, current);
}
