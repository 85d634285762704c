/*
 * Splits board text into runs of one colour and boldness: feed prepends the text held back from
 * the last piece, copies plain characters into the current run, and on an SGR sequence closes that
 * run and lets applyGraphics change the state the following runs take. A sequence cut off at the
 * end waits in fPending; reset drops it along with the colour.
 */
#include "ansitext.h"

namespace
{

constexpr QChar escape(0x1B);
// Longer sequences are no control sequence but text that holds an escape character.
constexpr qsizetype longestSequence = 32;

bool isFinalByte(QChar c)
{
    return c.unicode() >= 0x40 && c.unicode() <= 0x7E;
}

} // namespace

void TAnsiText::reset()
{
    fPending.clear();
    fColour = DefaultColour;
    fBold = false;
}

void TAnsiText::applyGraphics(const QString &parameters)
{
    const QStringList codes = parameters.split(QLatin1Char(';'));
    for (const QString &text : codes) {
        bool ok = false;
        // An empty parameter counts as 0, so "ESC[m" and "ESC[;1m" reset; a non-number such as
        // "3x" is skipped instead of resetting.
        const int code = text.isEmpty() ? 0 : text.toInt(&ok);
        if (!text.isEmpty() && !ok)
            continue;
        if (code == 0) {
            fColour = DefaultColour;
            fBold = false;
        } else if (code == 1) {
            fBold = true;
        } else if (code == 22) {
            fBold = false;
        } else if (code >= 30 && code <= 37) {
            fColour = code - 30;
        } else if (code >= 90 && code <= 97) {
            // Bright codes sit above the normal ones: 91 gives 91 - 90 + 8 = 9.
            fColour = code - 90 + 8;
        } else if (code == 39) {
            fColour = DefaultColour;
        }
    }
}

QList<TAnsiText::TRun> TAnsiText::feed(const QString &piece)
{
    const QString text = fPending + piece;
    fPending.clear();
    QList<TRun> runs;
    QString current;
    const auto flush = [&] {
        if (current.isEmpty())
            return;
        // Text with the same colour and bold as the last run joins it, so a sequence that changes
        // nothing adds no run.
        if (!runs.isEmpty() && runs.last().colour == fColour && runs.last().bold == fBold)
            runs.last().text += current;
        else
            runs.append({current, fColour, fBold});
        current.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != escape) {
            current += text.at(i++);
            continue;
        }
        if (i + 1 >= text.size()) {
            fPending = text.mid(i);
            break;
        }
        if (text.at(i + 1) != QLatin1Char('[')) {
            // A lone escape or a two-character sequence: dropped.
            i += 2;
            continue;
        }
        qsizetype end = i + 2;
        while (end < text.size() && end - i < longestSequence && !isFinalByte(text.at(end)))
            ++end;
        if (end >= text.size()) {
            fPending = text.mid(i);
            break;
        }
        // No final byte within 32 characters: the escape is kept as text and the scan goes on
        // after it.
        if (!isFinalByte(text.at(end))) {
            current += text.at(i++);
            continue;
        }
        if (text.at(end) == QLatin1Char('m')) {
            flush();
            applyGraphics(text.mid(i + 2, end - i - 2));
        }
        i = end + 1;
    }
    flush();
    return runs;
}
