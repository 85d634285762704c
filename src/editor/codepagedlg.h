#pragma once

#include <QDialog>

class QComboBox;

// Asks for the code page of a conversion. The ANSI code page is preselected (listed first when
// the list lacks it); CodePage stays 0 (the ANSI code page) until the user chooses an entry.
class TCodePageDlg : public QDialog
{
    Q_OBJECT
public:
    TCodePageDlg(int ansiCodePage, QWidget *parent);

    QComboBox *cpCombo;
    quint16 CodePage = 0;
};
