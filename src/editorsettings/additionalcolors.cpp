#include "additionalcolors.h"

#include "platform/inifile.h"

namespace
{

const QString section = QLatin1String(TAdditionalColors::Section);
const QString boxKey = QStringLiteral("colorTextSelect.Box");
const QString foregroundKey = QStringLiteral("colorTextSelect.Foreground");
const QString backgroundKey = QStringLiteral("colorTextSelect.Background");
const QString visibleKey = QStringLiteral("colorTextSelect.Visible");
const QString mainSection = QStringLiteral("main");
const QString highlightTextKey = QStringLiteral("HighlightText");

} // namespace

void TAdditionalColors::read(const TIniFile &ini)
{
    box = ini.ReadInteger(section, boxKey, box);
    foreground = ini.ReadInteger(section, foregroundKey, foreground);
    background = ini.ReadInteger(section, backgroundKey, background);
    visible = ini.ReadBool(section, visibleKey, visible);
}

void TAdditionalColors::write(TIniFile &ini) const
{
    ini.WriteInteger(section, boxKey, box);
    ini.WriteInteger(section, foregroundKey, foreground);
    ini.WriteInteger(section, backgroundKey, background);
    ini.WriteBool(section, visibleKey, visible);
    ini.WriteString(mainSection, highlightTextKey,
                    visible ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TAdditionalColors::readHighlightText(const TIniFile &ini, bool current)
{
    return ini.ReadString(mainSection, highlightTextKey,
                          current ? QStringLiteral("1") : QStringLiteral("0")) ==
           QLatin1String("1");
}
