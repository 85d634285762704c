/*
 * Shows the program's questions and messages as modal Qt dialogs over the active window. For a
 * message box, three helpers translate in turn: the program's kind picks the icon, its button set
 * picks the standard buttons, and the button the user clicked is mapped back to the program's
 * result. inputQuery uses the program's own input form instead.
 */
#include "widgetanswerer.h"

#include "inputqueryform.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

QMessageBox::Icon iconFor(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::Warning:
        return QMessageBox::Warning;
    case TMsgDlgType::Error:
        return QMessageBox::Critical;
    case TMsgDlgType::Information:
        return QMessageBox::Information;
    case TMsgDlgType::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the four kinds; the box then shows no icon.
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
    // Any other button set falls back to a lone OK button.
    return QMessageBox::Ok;
}

TModalResult resultFor(int button)
{
    // exec returns the standard button that ended the box; anything not in this table becomes
    // None.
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

} // namespace

TModalResult TWidgetAnswerer::messageDlg(const QString &text, TMsgDlgType kind,
                                         TMsgDlgButtons buttons)
{
    // The active window is the parent, so the box sits over it; with no active window it becomes a
    // window of its own.
    QMessageBox box(iconFor(kind), messageTitle(kind), text, buttonsFor(buttons),
                    QApplication::activeWindow());
    return resultFor(box.exec());
}

void TWidgetAnswerer::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool TWidgetAnswerer::inputQuery(const QString &caption, const QString &prompt, QString &value,
                                 bool selectAll)
{
    TMyInputQueryForm form(caption, prompt, value, selectAll, QApplication::activeWindow());
    // On cancel, value keeps what the caller passed in.
    if (form.exec() != QDialog::Accepted)
        return false;
    value = form.value();
    return true;
}
