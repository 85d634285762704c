#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The three parallel lists of a completion popup: what an item inserts (also the key for
// duplicate checks), how it is drawn (pretty text, see proposalitem.h) and its help text.
struct TProposalLists {
    QStringList insertList;
    QStringList itemList;
    QStringList hintList;

    void clear();
    int count() const { return int(insertList.size()); }
    // Whether an item inserts this text, compared without regard to case.
    bool holds(const QString &insertText) const;
    // Appends the item unless one with the same insert text is there; true when appended.
    bool addUnique(const QString &insertText, const QString &itemText, const QString &hintText);

private:
    // The insert texts case-folded: a text's tens of thousands of names stay quick to add.
    QSet<QString> fFoldedInserts;
};

// What an entry of a keyword file needs beyond its own text to become an item.
struct TProposalStyle {
    // Colours as the platform writes them, 0x00BBGGRR (red in the low byte).
    quint32 kindColour = 0; // the highlighter's keyword colour: the kind column
    quint32 wordColour = 0; // the editor's text colour: the word column
    bool addParams = false; // calls are inserted with their parameter text
};

struct TProposalItem {
    QString insertText;
    QString itemText;
    QString hintText;
};

// One entry of a keyword file turned into a popup item. A plain word is its own insert and
// display text; an entry holding "<w>" is marked up with the tags k (kind), w (word), p
// (parameters, inside the word) and h (help).
TProposalItem ParseProposalLine(const QString &entry, const TProposalStyle &style);

// A colour as the popup's pretty text writes it: upper-case hexadecimal, at least four digits.
QString proposalColourText(quint32 colour);
