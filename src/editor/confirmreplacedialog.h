#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Asked before each replacement: Yes, No, Cancel or Yes to all.
class TConfirmReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum TAnswer { Yes = 1, No, Cancel, YesToAll };

    explicit TConfirmReplaceDialog(QWidget *parent);

    // Shows the question for the search text at screen position topLeft, modally; closing the
    // dialog counts as Cancel.
    TAnswer ask(const QString &searchText, const QString &replaceText, const QPoint &topLeft);

    QLabel *lblConfirmation;
    QPushButton *btnReplace;
    QPushButton *btnSkip;
    QPushButton *btnCancel;
    QPushButton *btnReplaceAll;
};
