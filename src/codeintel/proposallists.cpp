/*
 * Keeps a completion popup's three parallel lists in step and turns keyword-file entries into
 * items. addUnique appends to all three lists together and records the case-folded insert text in
 * a set, so holds and later adds recognise duplicates whatever their case. clear empties the set
 * along with the lists so the two never disagree. ParseProposalLine builds an item's pretty text
 * from an entry's tags and a style's colours.
 */
#include "proposallists.h"

#include "common/stringroutines.h"

void TProposalLists::clear()
{
    insertList.clear();
    itemList.clear();
    hintList.clear();
    fFoldedInserts.clear();
}

bool TProposalLists::holds(const QString &insertText) const
{
    return fFoldedInserts.contains(insertText.toCaseFolded());
}

bool TProposalLists::addUnique(const QString &insertText, const QString &itemText,
                               const QString &hintText)
{
    const QString folded = insertText.toCaseFolded();
    // The first item added wins: once "Print" is in, "print" is rejected.
    if (fFoldedInserts.contains(folded))
        return false;
    fFoldedInserts.insert(folded);
    insertList.append(insertText);
    itemList.append(itemText);
    hintList.append(hintText);
    return true;
}

QString proposalColourText(quint32 colour)
{
    // The width of 4 only pads shorter values: 0xFF gives "00FF" and 0x123456 gives "123456".
    return QStringLiteral("%1").arg(colour, 4, 16, QLatin1Char('0')).toUpper();
}

TProposalItem ParseProposalLine(const QString &entry, const TProposalStyle &style)
{
    TProposalItem item;
    QString display;
    QString kind;
    if (!entry.contains(QLatin1String("<w>"))) {
        item.insertText = entry;
        display = entry;
    } else {
        item.insertText = TagContent(entry, QStringLiteral("w"));
        // at is where "<p>" starts inside the word. Both the insert text and the display text get
        // the parameters back at that offset.
        const qsizetype at = item.insertText.indexOf(QLatin1String("<p>"));
        if (at >= 0) {
            const QString params = TagContent(item.insertText, QStringLiteral("p"));
            const QString base = RemoveTag(item.insertText, QStringLiteral("p"));
            display = base;
            // addParams decides whether the parameter text is inserted along with the name.
            item.insertText = style.addParams ? QString(base).insert(at, params) : base;
            // The word is drawn bold, so the parameters turn bold off and italic on, then restore
            // bold.
            display.insert(at, QStringLiteral("\\style{-B}\\style{+I}") + params +
                                   QStringLiteral("\\style{-I}\\style{+B}"));
        }
        item.hintText = TagContent(entry, QStringLiteral("h"));
        kind = TagContent(entry, QStringLiteral("k"));
        // When there is no "<p>", the display text is the insert text.
        if (display.isEmpty())
            display = item.insertText;
    }
    // The kind comes first, in the keyword colour. "\column{}" puts the bold word, in the text
    // colour, in column 1. Column 0 therefore holds the kind followed by a space.
    item.itemText = QStringLiteral("\\color{$") + proposalColourText(style.kindColour) +
                    QStringLiteral("}") + kind + QStringLiteral(" \\column{}\\style{+B}\\color{$") +
                    proposalColourText(style.wordColour) + QStringLiteral("}") + display +
                    QStringLiteral("\\style{-B}");
    return item;
}
