#pragma once

#include "editor/editordisplayoptions.h"

#include <QObject>

class QsciScintilla;

// The editor's gutter: shown or hidden, with or without line numbers, its width following the
// line count. The control draws plain numbers itself; numbers with leading zeros or counted
// from zero are written into the margin for the lines on screen only, so a long file costs
// nothing extra.
class TLineNumberGutter : public QObject
{
    Q_OBJECT
public:
    explicit TLineNumberGutter(QsciScintilla &control);

    void apply(const TEditorDisplayOptions &options);
    const TEditorDisplayOptions &options() const { return fOptions; }

private:
    void refresh();
    void fitWidth();
    void writeVisibleNumbers();

    QsciScintilla &fControl;
    TEditorDisplayOptions fOptions;
    int fWrittenFirst = -1;
    int fWrittenLast = -1;
};
