/*
 * Splits a popup item's pretty text into runs, each carrying the colour, bold, italic and column
 * in force where it starts. parsePrettyText adds plain characters to the current run. At each
 * recognised command it closes that run and changes the settings for the text that follows.
 * prettyColumnText joins the text of every run in one column.
 */
#include "prettytext.h"

namespace
{

QColor platformColour(const QString &hex)
{
    bool ok = false;
    const quint32 value = hex.toUInt(&ok, 16);
    if (!ok)
        return {};
    // The platform order is 0x00BBGGRR, with red in the low byte: "0000FF" gives value 0xFF and so
    // pure red. Text that is not hexadecimal gives an invalid colour, which means the popup's text
    // colour.
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

} // namespace

QList<TPrettyRun> parsePrettyText(const QString &text)
{
    QList<TPrettyRun> runs;
    TPrettyRun current;
    const auto flush = [&] {
        if (!current.text.isEmpty())
            runs.append(current);
        current.text.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) != QLatin1Char('\\')) {
            current.text += text.at(i++);
            continue;
        }
        // A backslash is a command only when a "{" follows it, a "}" follows that, and the text
        // between the backslash and "{" is one of the three names. Otherwise the backslash stays
        // plain text.
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
        const QString command = open < 0 ? QString() : text.mid(i + 1, open - i - 1);
        if (close < 0 || !(command == QLatin1String("color") || command == QLatin1String("style") ||
                           command == QLatin1String("column"))) {
            current.text += text.at(i++);
            continue;
        }
        const QString argument = text.mid(open + 1, close - open - 1);
        // The run is closed before the settings change, because they apply to the text after the
        // command. Empty runs are dropped.
        flush();
        if (command == QLatin1String("color")) {
            // mid(true) skips one leading "$", and mid(false) skips nothing.
            current.colour = platformColour(argument.mid(argument.startsWith(QLatin1Char('$'))));
        } else if (command == QLatin1String("column")) {
            // The argument is ignored: each "\column{}" moves the following text one column on.
            ++current.column;
        } else if (argument.size() == 2) {
            const bool on = argument.at(0) == QLatin1Char('+');
            if (argument.at(1).toUpper() == QLatin1Char('B'))
                current.bold = on;
            else if (argument.at(1).toUpper() == QLatin1Char('I'))
                current.italic = on;
        }
        i = close + 1;
    }
    // This keeps the text after the last command.
    flush();
    return runs;
}

QString prettyColumnText(const QString &text, int column)
{
    QString plain;
    for (const TPrettyRun &run : parsePrettyText(text)) {
        if (run.column == column)
            plain += run.text;
    }
    return plain;
}
