#pragma once

#include <QString>
#include <QStringView>
#include <functional>

// Cuts what the board sends, chunk by chunk, into lines at CR, LF or CR LF. A line longer
// than maxLength is dropped whole (its start is not kept), so a board that never ends its line
// costs no memory.
class TReceivedLines
{
public:
    using TLineHandler = std::function<void(QStringView line)>;

    explicit TReceivedLines(qsizetype maxLength) : fMaxLength(maxLength) {}

    // Calls lineDone for each line that text completes; the rest waits for the next chunk.
    void add(QStringView text, const TLineHandler &lineDone);
    // Drops the line begun so far, and with skipToLineStart also everything up to the next line
    // end: for a stream joined in the middle of a line.
    void restart(bool skipToLineStart);

private:
    qsizetype fMaxLength;
    QString fLine;
    bool fDropping = false; // the current line is overlong, or began before we listened
    bool fLastWasCR = false;
};
