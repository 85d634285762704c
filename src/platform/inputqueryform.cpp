/*
 * Builds the one-line input dialog: a label, an edit field and OK/Cancel stacked vertically, with
 * OK accepting and Cancel rejecting. Each time it shows, it is centred on the primary screen's
 * free area. A moment later the field gets the focus, with its text all selected or the caret at
 * its end, as fSelectAll says.
 */
#include "inputqueryform.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TMyInputQueryForm::TMyInputQueryForm(const QString &caption, const QString &prompt,
                                     const QString &value, bool selectAll, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), fPrompt(new QLabel(prompt, this)),
      fEdit(new QLineEdit(value, this)), fSelectAll(selectAll)
{
    setWindowTitle(caption);
    // A mnemonic letter in the prompt moves the focus to the edit field.
    fPrompt->setBuddy(fEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fPrompt);
    layout->addWidget(fEdit);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    // Its height is what the three rows need: taller, it shows an empty strip under the buttons.
    setFixedHeight(sizeHint().height());
}

QString TMyInputQueryForm::value() const
{
    return fEdit->text();
}

void TMyInputQueryForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the whole frame, title bar included; with no primary screen the window stays where
    // the window system put it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The field takes its own selection when it gets the focus; set ours after that.
    QTimer::singleShot(10, this, [this] {
        fEdit->setFocus();
        if (fSelectAll) {
            fEdit->selectAll();
        } else {
            fEdit->deselect();
            // Clearing the selection and placing the caret after the last character makes typing
            // append to the value.
            fEdit->setCursorPosition(fEdit->text().size());
        }
    });
}
