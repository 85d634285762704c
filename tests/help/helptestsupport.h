#pragma once

#include "help/helpform.h"

#include <QMenu>
#include <QTreeWidget>
#include <QtTest>

// The fixture documentation set: nodemcu/ and micropython/ in the shipped layout.
inline QString fixtureHelpFolder()
{
    return QStringLiteral(ZARVEX_FIXTURES "/helpdocs/");
}

// The settings of a program on that documentation set, with the given dialect.
inline QByteArray helpSettings(int language)
{
    return QStringLiteral("[Main]\ncurrentESPLanguage=%1\nHelpFolder=%2\n")
        .arg(language)
        .arg(fixtureHelpFolder())
        .toUtf8();
}

// The index as lines of captions, two blanks of indent per level, "+" before expanded
// folders.
inline QStringList indexLines(const QTreeWidget &tree)
{
    QStringList lines;
    const std::function<void(const QTreeWidgetItem *, int)> add = [&](const QTreeWidgetItem *item,
                                                                      int depth) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) +
                     (item->isExpanded() ? QStringLiteral("+") : QString()) + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        add(tree.topLevelItem(i), 0);
    return lines;
}

// Opens menu as a popup at where and clicks entry in it, as a user does.
inline void chooseFromPopup(QMenu &menu, QAction &entry, const QPoint &where)
{
    menu.popup(where);
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const QRect place = menu.actionGeometry(&entry);
    QVERIFY2(place.isValid(), qPrintable(entry.text()));
    QTest::mouseMove(&menu, place.center());
    QTest::mouseClick(&menu, Qt::LeftButton, {}, place.center());
}
