#pragma once

#include "editor/textsearchdialog.h"

// The search dialog with the replacement text and its history under the search text.
class TTextReplaceDialog : public TTextSearchDialog
{
    Q_OBJECT
public:
    explicit TTextReplaceDialog(QWidget *parent);

    QString replaceText() const;
    void setReplaceText(const QString &text);
    void setReplaceHistory(const QStringList &history);

    QComboBox *cbReplaceText;
};
