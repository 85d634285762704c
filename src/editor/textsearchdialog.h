#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QRadioButton;
class QGroupBox;
class QPushButton;

// The search dialog: the text with its history, the options and the direction. Modeless: OK
// reports okClicked and the dialog stays open; Cancel or closing frees it after
// OnSerachFormClose.
class TTextSearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TTextSearchDialog(QWidget *parent);

    QString searchText() const;
    void setSearchText(const QString &text);
    void setSearchHistory(const QStringList &history);
    bool backwards() const;
    void setBackwards(bool backwards);

    QComboBox *cbSearchText;
    QCheckBox *cbSearchCaseSensitive;
    QCheckBox *cbSearchWholeWords;
    QCheckBox *cbSearchFromCursor;
    QCheckBox *cbSearchSelectedOnly; // shows the option; the user cannot change it
    QGroupBox *rgSearchDirection;
    QRadioButton *rbForward;
    QRadioButton *rbBackward;
    QPushButton *btnOK;
    QPushButton *btnCancel;

signals:
    void okClicked();
    void OnSerachFormClose();

protected:
    // The rows of texts at the dialog's top, for the replace dialog's second text.
    QFormLayout *textRows() const { return fTextRows; }

private:
    QFormLayout *fTextRows;
};
