/*
 * Implements the answerer with Qt dialogs. Each question becomes a modal QMessageBox,
 * TMyInputQueryForm or QFileDialog, parented to the window that dialogParent picks, and its result
 * is mapped back to the program's enums. Message boxes are listed in fOpenBoxes while their exec
 * runs, so withdrawOpenQuestions can press a cancelling button on each box still open. File
 * dialogs are set up from the request after prepareFileDialog, and rememberFileDialog runs after
 * exec whether or not the user accepted.
 */
#include "widgetanswerer.h"

#include "filedialogsize.h"
#include "filefilters.h"
#include "inputqueryform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

QMessageBox::Icon iconFor(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::Warning:
        return QMessageBox::Warning;
    case TMsgDlgType::Error:
        // Errors get the critical icon; the other kinds map by name.
        return QMessageBox::Critical;
    case TMsgDlgType::Information:
        return QMessageBox::Information;
    case TMsgDlgType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsFor(TMsgDlgButtons buttons)
{
    switch (buttons) {
    case TMsgDlgButtons::OK:
        return QMessageBox::Ok;
    case TMsgDlgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case TMsgDlgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case TMsgDlgButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Maps the standard button that exec returns; any other value gives None.
TModalResult resultFor(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return TModalResult::OK;
    case QMessageBox::Yes:
        return TModalResult::Yes;
    case QMessageBox::No:
        return TModalResult::No;
    case QMessageBox::Cancel:
        return TModalResult::Cancel;
    case QMessageBox::Abort:
        return TModalResult::Abort;
    case QMessageBox::Retry:
        return TModalResult::Retry;
    case QMessageBox::Ignore:
        return TModalResult::Ignore;
    default:
        return TModalResult::None;
    }
}

// The window a dialog belongs to: the active one; when none is active (a file dialog has just
// closed), a window that stays on top (a viewer), so that the dialog never opens behind it;
// else any visible window.
QWidget *dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *visible = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden windows, tooltips and popup menus are never chosen as a parent.
        if (!window->isVisible() || window->windowType() == Qt::ToolTip ||
            window->windowType() == Qt::Popup)
            continue;
        // A stay-on-top window wins over a plain one found earlier in the list.
        if (window->windowFlags() & Qt::WindowStaysOnTopHint)
            return window;
        if (!visible)
            visible = window;
    }
    return visible;
}

} // namespace

TModalResult TWidgetAnswerer::messageDlg(const QString &text, TMsgDlgType kind,
                                         TMsgDlgButtons buttons)
{
    QMessageBox box(iconFor(kind), messageTitle(kind), text, buttonsFor(buttons), dialogParent());
    // Listed only while exec runs; if the box is destroyed otherwise, the QPointer turns null and
    // withdrawOpenQuestions skips it.
    fOpenBoxes.append(&box);
    const int result = box.exec();
    fOpenBoxes.removeAll(&box);
    return resultFor(result);
}

void TWidgetAnswerer::withdrawOpenQuestions()
{
    for (const QPointer<QMessageBox> &box : std::as_const(fOpenBoxes)) {
        if (!box)
            continue;
        // The first button the box has, in this order, counts as its cancelling one: Yes/No/Cancel
        // gets Cancel, Yes/No gets No, Abort/Retry/Ignore gets Abort, and an OK-only box gets OK.
        for (const QMessageBox::StandardButton cancelling :
             {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Ok}) {
            if (QAbstractButton *button = box->button(cancelling)) {
                // Clicking a standard button ends the box's exec with that button, so the waiting
                // messageDlg returns the mapped result.
                button->click();
                break;
            }
        }
    }
}

void TWidgetAnswerer::showMessage(const QString &text)
{
    // A plain notice with no icon and the program's name as its title.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    dialogParent());
    box.exec();
}

bool TWidgetAnswerer::inputQuery(const QString &caption, const QString &prompt, QString &value,
                                 bool selectAll)
{
    TMyInputQueryForm form(caption, prompt, value, selectAll, dialogParent());
    // Cancelling or closing the form leaves value untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    value = form.value();
    return true;
}

QStringList TWidgetAnswerer::fileDialog(const TFileDialogRequest &request)
{
    QFileDialog dialog(dialogParent(), request.title, request.folder);
    prepareFileDialog(dialog);
    // The remembered columns bring the last folder along; the asked one wins.
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    switch (request.kind) {
    case TFileDialogRequest::Kind::Open:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
        break;
    case TFileDialogRequest::Kind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // When confirmOverwrite is false, the dialog's own question before replacing a file is
        // switched off.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        break;
    case TFileDialogRequest::Kind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.filter.isEmpty()) {
        const QStringList filters = fileFiltersToNameFilters(request.filter);
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; an index out of range, such as 0, or 4 with three filters,
        // selects no filter here.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (!request.okCaption.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.okCaption);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    rememberFileDialog(dialog);
    // A cancel gives an empty list.
    return accepted ? dialog.selectedFiles() : QStringList();
}
