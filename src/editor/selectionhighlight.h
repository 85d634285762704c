#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QTimer;
class QsciScintilla;

// Frames the other occurrences of the selected text in an editor control (exact case), so
// that a name's other uses stand out. The selection is looked at every 100 ms; the occurrence
// at the caret, the selected one, is left alone.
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
};
