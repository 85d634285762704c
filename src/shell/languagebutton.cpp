/*
 * A tool button whose click pops up a menu of two dialect actions. Choosing one emits
 * languageChosen with that dialect, while showDialect only changes the button's text and icon. The
 * icons are painted in code as small coloured discs with a label.
 */
#include "languagebutton.h"

#include <QMenu>
#include <QPainter>

TLanguageButton::TLanguageButton(QWidget *parent)
    : QToolButton(parent), actLua(new QAction(QStringLiteral("Lua"), this)),
      actPython(new QAction(QStringLiteral("Python"), this)), fMenu(new QMenu(this))
{
    setObjectName(QStringLiteral("LanguageButton"));
    setText(QStringLiteral("Lang"));
    setToolTip(QStringLiteral("Active firmware - commands, help etc..."));
    setStatusTip(toolTip());
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    actLua->setObjectName(QStringLiteral("actLua"));
    actLua->setIcon(dialectIcon(lngLua));
    actPython->setObjectName(QStringLiteral("actPython"));
    actPython->setIcon(dialectIcon(lngPython));
    // The dialect enum goes out as the signal's int.
    connect(actLua, &QAction::triggered, this, [this] { emit languageChosen(lngLua); });
    connect(actPython, &QAction::triggered, this, [this] { emit languageChosen(lngPython); });
    fMenu->setObjectName(QStringLiteral("LanguageMenu"));
    fMenu->addAction(actLua);
    fMenu->addAction(actPython);
    // The menu is popped up by hand rather than attached, so that it opens at popupPosition().
    connect(this, &QToolButton::clicked, this, [this] { fMenu->popup(popupPosition()); });
}

void TLanguageButton::showDialect(const QString &title, TESPLanguage language)
{
    setText(title);
    setIcon(dialectIcon(language));
}

QPoint TLanguageButton::popupPosition() const
{
    // For a button 24 px high, the menu opens at the button's left edge, 27 px down, mapped to
    // screen coordinates.
    return mapToGlobal(QPoint(0, height() + PopupGap));
}

QIcon TLanguageButton::dialectIcon(TESPLanguage language)
{
    // lngNone gets a null icon, so the button shows its text alone.
    if (language == lngNone)
        return QIcon();
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool lua = language == lngLua;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lua ? QColor(0, 0, 128) : QColor(55, 118, 171));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font = painter.font();
    // "Lua" has three letters, so it gets a 7 px font against "Py"'s 8 px to fit in the 14 px
    // disc.
    font.setPixelSize(lua ? 7 : 8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(lua ? Qt::white : QColor(255, 212, 59));
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter,
                     lua ? QStringLiteral("Lua") : QStringLiteral("Py"));
    return QIcon(picture);
}
