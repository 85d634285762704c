#pragma once

#include "editor/textdocumentfile.h"

#include <QObject>

class QAction;
class QMenu;
class QTimer;
class TEditorCommands;

// The "Convert to" commands, ANSI and UTF-8: each asks for a code page and changes the current
// document's encoding. The item of the document's present encoding shows checked and disabled.
class TEncodingCommands : public QObject
{
    Q_OBJECT
public:
    explicit TEncodingCommands(TEditorCommands &commands);

    // Adds the "Convert to" submenu at the end of the Edit menu; every editor's context menu
    // gets it too.
    void addToEditMenu(QMenu &editMenu);
    // Re-evaluates the enabled and check states (run when idle).
    void UpdateCommands();
    // Asks for the code page; false when the user cancels. 0 means the ANSI code page.
    bool codePageDlg(int &codePage);

    QAction *actConvertToAnsi;
    QAction *actConvertToUTF8;
    QMenu *mnuConvertTo;

private:
    void convert(TSynEncoding encoding);

    TEditorCommands &fCommands;
    QTimer *fIdleTimer;
};
