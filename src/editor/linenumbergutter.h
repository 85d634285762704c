#pragma once

#include "editor/editordisplayoptions.h"

#include <QObject>

class QsciScintilla;

// How wide the gutter is: following the line count (at least digitCount digits, with the
// offsets in pixels beside the numbers), or a fixed width in pixels.
struct TGutterSizing {
    bool autoSize = true;
    int width = 30;
    int digitCount = TEditorDisplayOptions::minimumDigits;
    int leftOffset = 4;
    int rightOffset = 4;

    bool operator==(const TGutterSizing &) const = default;
};

// The editor's gutter: shown or hidden, with or without line numbers, its width following the
// line count. The control draws plain numbers itself; numbers with leading zeros or counted
// from zero are written into the margin for the lines on screen only, so a long file costs
// nothing extra.
class TLineNumberGutter : public QObject
{
    Q_OBJECT
public:
    explicit TLineNumberGutter(QsciScintilla &control);
    // The control's gutter; a control without one gets it.
    static TLineNumberGutter &of(QsciScintilla &control);

    void apply(const TEditorDisplayOptions &options);
    const TEditorDisplayOptions &options() const { return fOptions; }
    void setSizing(const TGutterSizing &sizing);
    const TGutterSizing &sizing() const { return fSizing; }
    // The gutter's width in pixels now.
    int width() const;

private:
    void refresh();
    void fitWidth();
    void writeVisibleNumbers();

    QsciScintilla &fControl;
    TEditorDisplayOptions fOptions;
    TGutterSizing fSizing;
    int fWrittenFirst = -1;
    int fWrittenLast = -1;
};
