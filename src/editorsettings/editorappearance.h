#pragma once

#include "editorsettings/editorsettings.h"

#include <QObject>

class QsciScintilla;

// One text editor control's settings of section "Editor", kept with the control: applying them
// sets its font, colours, caret line, selection, right margin, line spacing, gutter and options
// and recolours its highlighter.
class TEditorAppearance : public QObject
{
    Q_OBJECT
public:
    // What the control shows now (a control never set shows the defaults of a new editor, with
    // its gutter and special characters as they are).
    static TEditorSettings current(QsciScintilla &control);
    static void apply(QsciScintilla &control, const TEditorSettings &settings);

private:
    explicit TEditorAppearance(QsciScintilla &control);
    static TEditorAppearance &of(QsciScintilla &control);
    void applyOptions(int options);
    void applyGutter();

    QsciScintilla &fControl;
    TEditorSettings fSettings;
};
