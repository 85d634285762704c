#include "programshortcuts.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QKeyEvent>

TProgramShortcuts::TProgramShortcuts(QsciScintilla &control) : QObject(&control), fControl(control)
{
    control.installEventFilter(this);
}

bool TProgramShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    // The shortcut override comes before the key press: the control accepts it for every key
    // it has bound, which would keep the key from the window's commands.
    if (watched == &fControl && event->type() == QEvent::ShortcutOverride) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Typing (a character, shifted or not) is no command's key: only the others are
        // looked up among the window's commands.
        const Qt::KeyboardModifiers modifiers =
            keyEvent->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        const bool typing = modifiers == Qt::NoModifier && keyEvent->key() < Qt::Key_Escape;
        const int key = keyEvent->keyCombination().toCombined() & ~Qt::KeypadModifier;
        if (keyEvent->key() != 0 && !typing && isProgramShortcut(key))
            releaseKey(key);
    }
    return QObject::eventFilter(watched, event);
}

bool TProgramShortcuts::isProgramShortcut(int key) const
{
    const QKeySequence sequence(key);
    QWidget *window = fControl.window();
    const QList<QAction *> actions = window->findChildren<QAction *>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return action->shortcuts().contains(sequence);
    });
}

void TProgramShortcuts::releaseKey(int key)
{
    for (QsciCommand *command : fControl.standardCommands()->commands()) {
        if (command->key() == key)
            command->setKey(0);
        if (command->alternateKey() == key)
            command->setAlternateKey(0);
    }
}
