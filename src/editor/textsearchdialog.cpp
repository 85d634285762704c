/*
 * Lays out a fixed-size, always-on-top dialog. It has a form layout of text rows, an options
 * group, a direction group and an OK/Cancel box. Accessors read and set the search text, the
 * history and the direction. textRows() lets the replace dialog add its row under the search text.
 */
#include "textsearchdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

QComboBox *historyBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // With NoInsert, pressing Enter never adds the typed text to the list; the list comes only
    // from setSearchHistory.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    // Typing must not be completed from the history: "a" stays "a" even when "abc" is listed.
    box->setCompleter(nullptr);
    return box;
}

QCheckBox *optionBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

TTextSearchDialog::TTextSearchDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextSearchDialog"));
    setWindowTitle(QStringLiteral("Search Text"));
    // The fixed-size hint works together with SetFixedSize at the end of the constructor, so the
    // dialog cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog deletes itself when closed, so a holder of this pointer must drop it once
    // OnSerachFormClose arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    // The layout is kept in fTextRows so that rows added later, such as the replacement text,
    // appear under the search text.
    fTextRows = new QFormLayout;
    cbSearchText = historyBox(this, "cbSearchText");
    auto *searchLabel = new QLabel(QStringLiteral("&Search for:"), this);
    searchLabel->setBuddy(cbSearchText);
    fTextRows->addRow(searchLabel, cbSearchText);
    layout->addLayout(fTextRows);

    auto *groups = new QHBoxLayout;
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("gbSearchOptions"));
    auto *optionColumn = new QVBoxLayout(options);
    cbSearchCaseSensitive =
        optionBox(options, "cbSearchCaseSensitive", QStringLiteral("C&ase sensitivity"));
    cbSearchWholeWords =
        optionBox(options, "cbSearchWholeWords", QStringLiteral("&Whole words only"));
    cbSearchFromCursor =
        optionBox(options, "cbSearchFromCursor", QStringLiteral("Search from &caret"));
    cbSearchSelectedOnly =
        optionBox(options, "cbSearchSelectedOnly", QStringLiteral("&Selected text only"));
    // The box is only disabled here and is never enabled in this code.
    cbSearchSelectedOnly->setEnabled(false);
    for (QCheckBox *box :
         {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchFromCursor, cbSearchSelectedOnly})
        optionColumn->addWidget(box);
    rgSearchDirection = new QGroupBox(QStringLiteral("Direction"), this);
    rgSearchDirection->setObjectName(QStringLiteral("rgSearchDirection"));
    auto *directionColumn = new QVBoxLayout(rgSearchDirection);
    rbForward = new QRadioButton(QStringLiteral("&Forward"), rgSearchDirection);
    rbBackward = new QRadioButton(QStringLiteral("&Backward"), rgSearchDirection);
    // Forward is the default. Both radio buttons share a parent, so they are auto-exclusive:
    // checking one unchecks the other.
    rbForward->setChecked(true);
    directionColumn->addWidget(rbForward);
    directionColumn->addWidget(rbBackward);
    directionColumn->addStretch();
    groups->addWidget(options);
    groups->addWidget(rgSearchDirection);
    layout->addLayout(groups);

    auto *buttons = new QDialogButtonBox(this);
    // The box's accepted() signal is never connected to accept(), so OK does not end the dialog.
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Enter in the search box.
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // OK searches and leaves the dialog open; Esc and Cancel close it.
    connect(btnOK, &QPushButton::clicked, this, &TTextSearchDialog::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // finished is emitted for Cancel, Esc and the title-bar close button, because each of them
    // goes through reject().
    connect(this, &QDialog::finished, this, &TTextSearchDialog::OnSerachFormClose);
    // The size follows the layout, so the replace dialog's extra row grows the dialog.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TTextSearchDialog::searchText() const
{
    return cbSearchText->currentText();
}

void TTextSearchDialog::setSearchText(const QString &text)
{
    cbSearchText->setEditText(text);
    // Selecting all of it means the first keystroke replaces the preset text.
    cbSearchText->lineEdit()->selectAll();
}

void TTextSearchDialog::setSearchHistory(const QStringList &history)
{
    // As in the replace dialog, the typed text is kept across the clear() and the refill.
    const QString text = cbSearchText->currentText();
    cbSearchText->clear();
    cbSearchText->addItems(history);
    cbSearchText->setEditText(text);
}

bool TTextSearchDialog::backwards() const
{
    return rbBackward->isChecked();
}

void TTextSearchDialog::setBackwards(bool backwards)
{
    (backwards ? rbBackward : rbForward)->setChecked(true);
}
