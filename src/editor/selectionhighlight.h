#pragma once

#include "editor/visiblelines.h"

#include <QColor>
#include <QObject>
#include <QString>

class QTimer;
class QsciScintilla;

// Frames the other occurrences of the selected text in an editor control (exact case), so
// that a name's other uses stand out. The selection is looked at every 100 ms; the occurrence
// at the caret, the selected one, is left alone. Only the lines in view are searched, again
// whenever the view moves or the text changes, so a large text costs no more than a small one.
class TSelectionHighlight : public QObject
{
    Q_OBJECT
public:
    static constexpr int Interval = 100;

    explicit TSelectionHighlight(QsciScintilla &control);

    void setFrameColor(const QColor &color);
    // The frame, text and background colours of the marked occurrences; an invalid colour
    // draws nothing of that part.
    void setColors(const QColor &frame, const QColor &text, const QColor &background);
    // Switched off, nothing is marked and the selection is no longer watched.
    void setActive(bool active);
    bool isActive() const;
    // The text whose occurrences are framed now (empty: none).
    const QString &highlightedText() const { return fText; }
    // Start positions of the framed occurrences, in bytes.
    QList<int> framedPositions() const;

private:
    void refresh();
    // Marks again when other lines came into view or the text changed.
    void followView();
    void mark();

    QsciScintilla &fControl;
    QTimer *fTimer;
    QString fText;
    int fIndicator;
    int fTextIndicator;
    int fBackgroundIndicator;
    bool fDrawsFrame = true;
    bool fDrawsText = false;
    bool fDrawsBackground = false;
    TVisibleLines fMarkedLines{-1, -1};
    bool fTextChanged = false;
    bool fFollowQueued = false;
};
