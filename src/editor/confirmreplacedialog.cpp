/*
 * Builds the modal question asked before each replacement: a question icon, a word-wrapped label
 * and four buttons, each ending the dialog with its own TAnswer as the result code. ask fills the
 * label, moves the dialog to the given point and runs it until a button, Esc or the close button
 * ends it.
 */
#include "confirmreplacedialog.h"

#include "look/appicons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Confirm replace"));
    // A fixed-size dialog frame with a title and a close button but no minimise or maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(328, 98);

    auto *layout = new QVBoxLayout(this);
    auto *question = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(TAppIcons::icon(TAppIcons::Question).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName(QStringLiteral("lblConfirmation"));
    lblConfirmation->setWordWrap(true);
    question->addWidget(icon);
    question->addWidget(lblConfirmation, 1);
    layout->addLayout(question, 1);

    auto *buttons = new QHBoxLayout;
    // Buttons are not auto-default, so focus never moves the default away from Yes. done(answer)
    // makes exec return that answer's value, 1 to 4.
    const auto button = [this, buttons](const QString &caption, const char *name, TAnswer answer) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, answer] { done(answer); });
        buttons->addWidget(b);
        return b;
    };
    btnReplace = button(QStringLiteral("&Yes"), "btnReplace", Yes);
    btnSkip = button(QStringLiteral("&No"), "btnSkip", No);
    btnCancel = button(QStringLiteral("Cancel"), "btnCancel", Cancel);
    btnReplaceAll = button(QStringLiteral("Yes to &all"), "btnReplaceAll", YesToAll);
    // Enter therefore means Yes unless another button is pressed.
    btnReplace->setDefault(true);
    layout->addLayout(buttons);
}

TConfirmReplaceDialog::TAnswer TConfirmReplaceDialog::ask(const QString &searchText,
                                                          const QString &replaceText,
                                                          const QPoint &topLeft)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside searchText is kept as
    // typed.
    lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\" with \"%2\"?")
                                 .arg(searchText, replaceText));
    move(topLeft);
    // Focus goes back to Yes on every question, whichever button ended the last one.
    btnReplace->setFocus();
    const int answer = exec();
    // Esc and the window's close button give Rejected.
    return answer >= Yes && answer <= YesToAll ? TAnswer(answer) : Cancel;
}
