/*
 * Builds the "Convert to" submenu with ANSI and UTF-8 items and polls every 100 ms to keep their
 * enabled and checked states current. Choosing an item asks for a code page and converts the
 * current document. The submenu reaches each new form's context menu through the pages' formAdded
 * signal, and the Edit menu through addToEditMenu. After a conversion the tab pages repaint, and
 * both the general commands and these items refresh their states.
 */
#include "encodingcommands.h"

#include "editor/codepagedlg.h"
#include "editor/editor.h"
#include "editor/editorcommands.h"
#include "editor/editorfactory.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

namespace
{

constexpr int idleInterval = 100;

} // namespace

TEncodingCommands::TEncodingCommands(TEditorCommands &commands)
    : QObject(&commands), fCommands(commands), fIdleTimer(new QTimer(this))
{
    // Made without a parent; addToEditMenu gives it one later.
    mnuConvertTo = new QMenu(QStringLiteral("Convert to"));
    mnuConvertTo->setObjectName(QStringLiteral("mnuConvertTo"));
    actConvertToAnsi = mnuConvertTo->addAction(QStringLiteral("ANSI"));
    actConvertToAnsi->setObjectName(QStringLiteral("actConvertToAnsi"));
    actConvertToUTF8 = mnuConvertTo->addAction(QStringLiteral("UTF-8"));
    actConvertToUTF8->setObjectName(QStringLiteral("actConvertToUTF8"));
    for (QAction *action : {actConvertToAnsi, actConvertToUTF8})
        action->setCheckable(true);
    connect(actConvertToAnsi, &QAction::triggered, this, [this] { convert(seAnsi); });
    connect(actConvertToUTF8, &QAction::triggered, this, [this] { convert(seUTF8); });
    connect(commands.pages(), &TTabPages::formAdded, this,
            [this](TEditorForm *form) { form->addContextCommands({mnuConvertTo->menuAction()}); });
    fIdleTimer->setInterval(idleInterval);
    connect(fIdleTimer, &QTimer::timeout, this, &TEncodingCommands::UpdateCommands);
    fIdleTimer->start();
    // Runs once now so the items are right before the first timer tick.
    UpdateCommands();
}

void TEncodingCommands::addToEditMenu(QMenu &editMenu)
{
    // Passing the current window flags keeps the menu a popup; setParent alone would reset them.
    mnuConvertTo->setParent(&editMenu, mnuConvertTo->windowFlags());
    editMenu.addSeparator();
    editMenu.addMenu(mnuConvertTo);
}

void TEncodingCommands::UpdateCommands()
{
    // With no editor both items end disabled and checked. A UTF-8 document leaves ANSI enabled and
    // unchecked, and UTF-8 disabled and checked.
    const TEditor *editor =
        fCommands.factory().EditorCount() > 0 ? fCommands.CurrentEditor() : nullptr;
    const bool toAnsi = editor && editor->Encoding() != seAnsi;
    const bool toUtf8 = editor && editor->Encoding() != seUTF8;
    actConvertToAnsi->setEnabled(toAnsi);
    actConvertToAnsi->setChecked(!toAnsi);
    actConvertToUTF8->setEnabled(toUtf8);
    actConvertToUTF8->setChecked(!toUtf8);
}

bool TEncodingCommands::codePageDlg(int &codePage)
{
    TCodePageDlg dialog(TEditor::ansiCodePage, fCommands.pages()->window());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    codePage = dialog.CodePage;
    return true;
}

void TEncodingCommands::convert(TSynEncoding encoding)
{
    // Stays 0 unless the dialog is accepted; convert returns on cancel before using it.
    int codePage = 0;
    if (!codePageDlg(codePage))
        return;
    // The document may have closed while the dialog was open.
    if (TEditor *editor = fCommands.CurrentEditor())
        editor->ConvertEncoding(encoding, codePage);
    fCommands.pages()->update();
    fCommands.UpdateCommands();
    UpdateCommands();
}
