/*
 * Moves a window's placement to and from the five keys Left, Top, Width, Height and Maximized of
 * one section.
 */
#include "formplacementvalues.h"

#include "inifile.h"

TFormPlacementValues TFormPlacementValues::read(const TIniFile &ini, const QString &section,
                                                const TFormPlacementValues &current)
{
    TFormPlacementValues values;
    // Each missing or non-integer key falls back to current's value. LoadFormPlacement passes a
    // zero size, so a missing Width leaves hasSize false.
    values.bounds =
        QRect(ini.ReadInteger(section, QStringLiteral("Left"), current.bounds.x()),
              ini.ReadInteger(section, QStringLiteral("Top"), current.bounds.y()),
              ini.ReadInteger(section, QStringLiteral("Width"), current.bounds.width()),
              ini.ReadInteger(section, QStringLiteral("Height"), current.bounds.height()));
    // Maximized does not fall back to current: when it is missing or not an integer, the window is
    // not maximized.
    values.maximized = ini.ReadInteger(section, QStringLiteral("Maximized"), 0) != 0;
    return values;
}

void TFormPlacementValues::write(TIniFile &ini, const QString &section) const
{
    ini.WriteInteger(section, QStringLiteral("Left"), bounds.x());
    ini.WriteInteger(section, QStringLiteral("Top"), bounds.y());
    ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
    ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
    // Written as 1 or 0, which read turns back through "!= 0".
    ini.WriteInteger(section, QStringLiteral("Maximized"), maximized ? 1 : 0);
}
