#pragma once

#include <QRect>
#include <QString>

class TIniFile;

// A window's bounds in a "Window." section: the frame's top-left corner (where the title bar
// starts) with the size inside the frame, for a maximized window the bounds it returns to; and
// whether it is maximized.
struct TFormPlacementValues {
    QRect bounds;
    bool maximized = false;

    // Missing values keep the given ones.
    static TFormPlacementValues read(const TIniFile &ini, const QString &section,
                                     const TFormPlacementValues &current);
    void write(TIniFile &ini, const QString &section) const;
    // Width or height 0 or less: nothing stored, the window opens centred at its own size.
    bool hasSize() const { return bounds.width() > 0 && bounds.height() > 0; }
};
