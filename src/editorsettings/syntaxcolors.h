#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TIniFile;

// One token class of a highlighter with its stored look: colours in the stored encoding (none
// leaves the editor's own colour) and a font style mask.
struct TSyntaxAttribute {
    QString name;
    int background;
    int foreground;
    int style;

    bool operator==(const TSyntaxAttribute &) const = default;
};

// A highlighter's colours, kept in section "SyntaxHighLight-" + its language name: for each
// attribute A the keys A + ".Background", A + ".Foreground" and A + ".Style".
struct TSyntaxColors {
    QString language;
    QList<TSyntaxAttribute> attributes;

    QString section() const { return QStringLiteral("SyntaxHighLight-") + language; }
    // Missing keys and values that are no integers keep the current values.
    void read(const TIniFile &ini);
    void write(TIniFile &ini) const;
    const TSyntaxAttribute *attribute(const QString &name) const;

    bool operator==(const TSyntaxColors &) const = default;
};

// Which of several highlighters, listed in the order they were made, are stored: one per
// language name, the one made last winning, sorted by language name. Returns their indexes.
QList<int> storedHighlighters(const QStringList &languagesInCreationOrder);
