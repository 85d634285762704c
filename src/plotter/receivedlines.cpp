/*
 * Cuts chunks at each CR or LF and hands each finished line to the handler. An unfinished tail
 * waits in fLine for the next chunk. fLastWasCR makes an LF right after a CR, even one in the next
 * chunk, end no second line.
 */
#include "receivedlines.h"

void TReceivedLines::add(QStringView text, const TLineHandler &lineDone)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        // i == start means the LF follows the CR directly. A CR at the end of the previous chunk
        // is caught because start is 0 then.
        const bool secondHalfOfCRLF = c == QLatin1Char('\n') && fLastWasCR && i == start;
        fLastWasCR = c == QLatin1Char('\r');
        if (!secondHalfOfCRLF) {
            const QStringView piece = text.sliced(start, i - start);
            // A line found whole in one chunk goes out as a view, without copying. A dropped line
            // is skipped, but its end still stops the dropping.
            if (!fDropping && fLine.size() + piece.size() <= fMaxLength) {
                if (fLine.isEmpty()) {
                    lineDone(piece);
                } else {
                    fLine += piece;
                    lineDone(fLine);
                }
            }
            fLine.clear();
            fDropping = false;
        }
        start = i + 1;
    }
    if (start == text.size())
        return;
    fLastWasCR = false;
    if (fDropping)
        return;
    const QStringView rest = text.sliced(start);
    // The tail is discarded once it is too long, and dropping lasts until the next line end.
    if (fLine.size() + rest.size() > fMaxLength) {
        fLine.clear();
        fDropping = true;
        return;
    }
    fLine += rest;
}

void TReceivedLines::restart(bool skipToLineStart)
{
    fLine.clear();
    fDropping = skipToLineStart;
    fLastWasCR = false;
}
