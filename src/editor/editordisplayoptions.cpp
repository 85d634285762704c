/*
 * Reads and writes the View menu's editor switches in the ini file and formats the gutter's line
 * numbers. load starts from the struct's defaults, so each missing key keeps its default, and it
 * takes the special characters from one bit of the shared "Options" mask. save reads that mask
 * back before writing, so only that bit changes. The highlight switch always goes through
 * readHighlightText and writeHighlightText, which keeps its two keys together.
 */
#include "editordisplayoptions.h"

#include "platform/inifile.h"

#include <algorithm>

namespace
{

const QString editorSection = QStringLiteral("Editor");
const QString additionalSection = QStringLiteral("Editor-additional");
const QString mainSection = QStringLiteral("main");
const QString optionsKey = QStringLiteral("Options");
const QString visibleKey = QStringLiteral("Gutter.Visible");
const QString lineNumbersKey = QStringLiteral("Gutter.ShowLineNumbers");
const QString leadingZerosKey = QStringLiteral("Gutter.LeadingZeros");
const QString zeroStartKey = QStringLiteral("Gutter.ZeroStart");
const QString highlightVisibleKey = QStringLiteral("colorTextSelect.Visible");
const QString highlightTextKey = QStringLiteral("HighlightText");

} // namespace

TEditorDisplayOptions TEditorDisplayOptions::load(const TIniFile &ini)
{
    TEditorDisplayOptions options;
    options.gutterVisible = ini.ReadBool(editorSection, visibleKey, options.gutterVisible);
    options.lineNumbers = ini.ReadBool(editorSection, lineNumbersKey, options.lineNumbers);
    options.leadingZeros = ini.ReadBool(editorSection, leadingZerosKey, options.leadingZeros);
    options.zeroStart = ini.ReadBool(editorSection, zeroStartKey, options.zeroStart);
    // The default mask lacks showSpecialCharsBit, so without an "Options" key the special
    // characters stay hidden.
    const int mask = ini.ReadInteger(editorSection, optionsKey, defaultOptionsMask);
    options.specialChars = (mask & showSpecialCharsBit) != 0;
    options.highlightText = readHighlightText(ini, options.highlightText);
    return options;
}

// At start-up "HighlightText" decides, and only the text "1" switches it on.
bool TEditorDisplayOptions::readHighlightText(const TIniFile &ini, bool fallback)
{
    // The fallback becomes the string default, so a missing key yields the fallback; any other
    // text, such as "true", reads as off.
    return ini.ReadString(mainSection, highlightTextKey,
                          fallback ? QStringLiteral("1") : QStringLiteral("0")) ==
           QLatin1String("1");
}

void TEditorDisplayOptions::writeHighlightText(TIniFile &ini, bool on)
{
    ini.WriteBool(additionalSection, highlightVisibleKey, on);
    ini.WriteBool(mainSection, highlightTextKey, on);
}

void TEditorDisplayOptions::save(TIniFile &ini) const
{
    // Reading the stored mask first keeps its other bits; without one, the default mask is the
    // base that the bit is set on or cleared from.
    int mask = ini.ReadInteger(editorSection, optionsKey, defaultOptionsMask);
    mask = specialChars ? (mask | showSpecialCharsBit) : (mask & ~showSpecialCharsBit);
    ini.WriteInteger(editorSection, optionsKey, mask);
    ini.WriteBool(editorSection, visibleKey, gutterVisible);
    ini.WriteBool(editorSection, leadingZerosKey, leadingZeros);
    ini.WriteBool(editorSection, lineNumbersKey, lineNumbers);
    ini.WriteBool(editorSection, zeroStartKey, zeroStart);
    writeHighlightText(ini, highlightText);
}

QString TEditorDisplayOptions::lineNumberText(int line, int lineCount) const
{
    const int first = zeroStart ? 0 : 1;
    const int number = line - 1 + first;
    if (!leadingZeros)
        return QString::number(number);
    const int last = std::max(lineCount, 1) - 1 + first;
    const int digits = std::max<int>(minimumDigits, int(QString::number(last).size()));
    return QStringLiteral("%1").arg(number, digits, 10, QLatin1Char('0'));
}
