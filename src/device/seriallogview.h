#pragma once

#include "ansitext.h"
#include "outputlog.h"

#include <QPlainTextEdit>

class QAction;
class QSyntaxHighlighter;

// The output log: what the board sends and the program's own lines in the window's text and
// base colours, numbers in yellow and the board's ANSI colours, each kept readable on that base
// (adjusted again when the palette changes). It keeps at most 500 lines; a board
// that never ends its line gets a break every MaxLineLength characters so that the view stays
// quick.
class TSerialLogView : public QPlainTextEdit, public IOutputLog
{
    Q_OBJECT
public:
    static constexpr int MaxLines = 500;
    static constexpr int TrimmedLines = 499;
    static constexpr int MaxLineLength = 4096;

    explicit TSerialLogView(QWidget *parent = nullptr);

    void appendReceived(const QString &text) override;
    void addToComWindow(const QString &text) override;

    // When the log holds more than MaxLines lines, drops lines from its top until
    // TrimmedLines remain.
    void removeLinesFromSerialLog();
    void clearLog();
    // "Clear log", the log's context menu entry.
    QAction *clearLogAction() const { return mnuClearLog; }

    // The log's lines; the empty line after a final line end is not one.
    int lineCount() const;
    QStringList lines() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    QAction *mnuClearLog;
    QSyntaxHighlighter *fNumbers;
    TAnsiText fBoardColours;

    void recolourBoardText();

    void insertWrapped(QTextCursor &cursor, const QString &line);
    void caretToEnd();
};
