#pragma once

#include "device/esplanguage.h"

#include <QToolButton>

class QMenu;

// The tool bar's language button: shows the current dialect's title and picture; a click opens
// its menu with "Lua" and "Python" just below the button.
class TLanguageButton : public QToolButton
{
    Q_OBJECT
public:
    // The menu opens this many pixels below the button's bottom edge.
    static constexpr int PopupGap = 3;

    explicit TLanguageButton(QWidget *parent = nullptr);

    QAction *actLua;
    QAction *actPython;

    void showDialect(const QString &title, TESPLanguage language);
    QMenu *popupMenu() const { return fMenu; }
    // Where the menu opens, in screen coordinates: the button's left edge, below its bottom.
    QPoint popupPosition() const;
    // The picture of a dialect (the one its command shows).
    static QIcon dialectIcon(TESPLanguage language);

signals:
    void languageChosen(int langIndex);

private:
    QMenu *fMenu;
};
