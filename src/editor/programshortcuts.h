#pragma once

#include <QObject>

class QsciScintilla;

// Gives the program's commands their keys inside an editor control. The control binds many
// keys of its own (Ctrl+U lower case, Ctrl+Shift+U upper case, Ctrl+L cut line, ...) and
// would take them before the window's shortcuts; when a key that one of the window's commands
// carries reaches the control, the control's binding of that key is removed, so the command
// runs. The control's other bindings stay.
class TProgramShortcuts : public QObject
{
    Q_OBJECT
public:
    explicit TProgramShortcuts(QsciScintilla &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when an action of the control's window carries key as a shortcut.
    bool isProgramShortcut(int key) const;
    void releaseKey(int key);

    QsciScintilla &fControl;
};
