#pragma once

#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"
#include "editor/editorform.h"
#include "editor/tabpages.h"
#include "scriptedanswerer.h"
#include "startedmainform.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <memory>

// What the editor tests share: a started main window on fresh folders (no port is offered,
// nothing connects), files made for the test, and quick ways to its tabs and documents.
// A test class derives from it, calls start() in init() and stop() in cleanup().
class TEditorWorkspaceFixture
{
protected:
    bool start(const QByteArray &settings = "[Main]\nAutoConnectOnPortApear=0\n")
    {
        qputenv("ZARVEX_PORTS_ONLY", "1");
        fFolders = std::make_unique<TTestFolders>();
        fForm = std::make_unique<TStartedMainForm>(*fFolders, settings);
        return fForm->waitStarted();
    }

    // Whatever is still open closes without questions.
    void stop()
    {
        TScriptedAnswerer answerer;
        for (int i = 0; i < 20; ++i)
            answerer.answers.append(TModalResult::No);
        fForm.reset();
        fFolders.reset();
    }

    QString makeFile(const QString &name, const QByteArray &content)
    {
        const QString path = fFolders->root() + QStringLiteral("/files/") + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeTextFile(path, content);
        return path;
    }

    // Opens the file in a new tab and gives its editor control the focus, as a click would.
    TEditorForm *openFocused(const QString &path)
    {
        commands().DoOpenFile(path);
        TEditorForm *form = pages().formAt(pages().count() - 1);
        (*fForm)->activateWindow();
        form->SynEditor->setFocus();
        if (!QTest::qWaitFor([form] { return form->SynEditor->hasFocus(); }, 5000))
            qWarning("the editor did not get the focus");
        return form;
    }

    TEditorCommands &commands() { return *(*fForm)->editorCommands(); }
    TTabPages &pages() { return *commands().pages(); }
    std::shared_ptr<TEditor> editorAt(int i) { return commands().factory().editorAt(i); }
    int count() { return commands().factory().EditorCount(); }

    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TStartedMainForm> fForm;
};
