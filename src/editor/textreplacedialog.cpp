/*
 * Builds on the search dialog by adding a replacement row through textRows(). The new combo box is
 * set up like the search box: editable, with nothing inserted on Enter and no completion. Its
 * history is replaced without losing the text being typed.
 */
#include "textreplacedialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

TTextReplaceDialog::TTextReplaceDialog(QWidget *parent) : TTextSearchDialog(parent)
{
    setObjectName(QStringLiteral("TextReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace text"));
    cbReplaceText = new QComboBox(this);
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    cbReplaceText->setEditable(true);
    cbReplaceText->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typing "a" is not completed to "abc" from the history.
    cbReplaceText->setCompleter(nullptr);
    auto *label = new QLabel(QStringLiteral("&Replace with:"), this);
    label->setBuddy(cbReplaceText);
    textRows()->addRow(label, cbReplaceText);
    // Made after the options and buttons: Tab still goes from the search text to it.
    QWidget::setTabOrder(cbSearchText, cbReplaceText);
}

QString TTextReplaceDialog::replaceText() const
{
    return cbReplaceText->currentText();
}

void TTextReplaceDialog::setReplaceText(const QString &text)
{
    cbReplaceText->setEditText(text);
}

void TTextReplaceDialog::setReplaceHistory(const QStringList &history)
{
    // clear() also clears the edit text, so the text is saved first and put back after the new
    // list is filled.
    const QString text = cbReplaceText->currentText();
    cbReplaceText->clear();
    cbReplaceText->addItems(history);
    cbReplaceText->setEditText(text);
}
