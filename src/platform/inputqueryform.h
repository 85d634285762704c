#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// A small question for one line of text: the prompt above an edit field, OK and Cancel.
// Shortly after it shows, the text is either all selected or the caret stands at its end.
class TMyInputQueryForm : public QDialog
{
    Q_OBJECT
public:
    TMyInputQueryForm(const QString &caption, const QString &prompt, const QString &value,
                      bool selectAll, QWidget *parent = nullptr);

    QString value() const;
    QLineEdit *edit() const { return fEdit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *fPrompt;
    QLineEdit *fEdit;
    bool fSelectAll;
};
