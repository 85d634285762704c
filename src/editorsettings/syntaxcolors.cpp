/*
 * Reads and writes one highlighter's per-attribute colours and style in its own ini section, and
 * looks up an attribute by name. It also chooses which of several highlighters get stored. read
 * and write use the same three keys per attribute and both mask the style with fontStyleMask, so
 * only known style bits reach the file or the model.
 */
#include "syntaxcolors.h"

#include "editorsettings/editorsettings.h"
#include "platform/inifile.h"

#include <algorithm>

// Each key's default is the attribute's current value, so keys missing from the file leave that
// value as it was. Stray bits in a stored style are dropped.
void TSyntaxColors::read(const TIniFile &ini)
{
    const QString name = section();
    for (TSyntaxAttribute &attribute : attributes) {
        attribute.background = ini.ReadInteger(name, attribute.name + QStringLiteral(".Background"),
                                               attribute.background);
        attribute.foreground = ini.ReadInteger(name, attribute.name + QStringLiteral(".Foreground"),
                                               attribute.foreground);
        attribute.style =
            ini.ReadInteger(name, attribute.name + QStringLiteral(".Style"), attribute.style) &
            fontStyleMask;
    }
}

void TSyntaxColors::write(TIniFile &ini) const
{
    const QString name = section();
    for (const TSyntaxAttribute &attribute : attributes) {
        ini.WriteInteger(name, attribute.name + QStringLiteral(".Background"),
                         attribute.background);
        ini.WriteInteger(name, attribute.name + QStringLiteral(".Foreground"),
                         attribute.foreground);
        ini.WriteInteger(name, attribute.name + QStringLiteral(".Style"),
                         attribute.style & fontStyleMask);
    }
}

// The match is exact and case-sensitive, and the first of any duplicate names wins. The pointer
// points into attributes, so it is valid only until that list changes.
const TSyntaxAttribute *TSyntaxColors::attribute(const QString &name) const
{
    for (const TSyntaxAttribute &a : attributes) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

// Example: ["Pascal", "C++", "pascal", ""] gives [1, 2]. The empty name at index 3 is skipped,
// index 2 is met first and hides "Pascal" at index 0, and the case-insensitive sort puts "C++"
// before "pascal".
QList<int> storedHighlighters(const QStringList &languagesInCreationOrder)
{
    QList<int> chosen;
    QStringList seen;
    // From the last made to the first: the first one met for a name wins.
    for (int i = int(languagesInCreationOrder.size()) - 1; i >= 0; --i) {
        const QString &language = languagesInCreationOrder.at(i);
        if (language.isEmpty() || seen.contains(language, Qt::CaseInsensitive))
            continue;
        seen.append(language);
        chosen.append(i);
    }
    // The sort ignores case, the same way duplicates were detected above.
    std::stable_sort(chosen.begin(), chosen.end(), [&](int a, int b) {
        return languagesInCreationOrder.at(a).compare(languagesInCreationOrder.at(b),
                                                      Qt::CaseInsensitive) < 0;
    });
    return chosen;
}
