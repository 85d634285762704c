#pragma once

#include <QColor>
#include <QList>
#include <QString>

// A popup item's text in the popup's pretty-text notation: "\color{$BBGGRR}", "\style{+B}",
// "\style{-B}", "\style{+I}", "\style{-I}" and "\column{}" between runs of plain text.
struct TPrettyRun {
    QString text;
    QColor colour; // invalid: the popup's text colour
    bool bold = false;
    bool italic = false;
    int column = 0;
};

QList<TPrettyRun> parsePrettyText(const QString &text);
// The plain text of one column.
QString prettyColumnText(const QString &text, int column);
