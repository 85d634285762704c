/*
 * Builds the code page dialog: a combo box with one item per codePageList entry, each storing its
 * page number as item data, above Ok and Cancel. The caller's ANSI page is preselected and is
 * added at the top when the list lacks it. CodePage changes only when the user changes the
 * selection, so keeping the preselected item leaves it 0.
 */
#include "codepagedlg.h"

#include "editor/codepagelist.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TCodePageDlg::TCodePageDlg(int ansiCodePage, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CodePageDlg"));
    setWindowTitle(QStringLiteral("Code Page"));
    setFixedSize(319, 99);
    auto *layout = new QVBoxLayout(this);
    cpCombo = new QComboBox(this);
    cpCombo->setObjectName(QStringLiteral("cpCombo"));
    cpCombo->setFixedWidth(281);
    // Each item reads "number - description", for example "850 - " followed by that page's
    // description.
    for (const TCodePageEntry &entry : codePageList())
        cpCombo->addItem(QString::number(entry.number) + QStringLiteral(" - ") + entry.description,
                         entry.number);
    // The page used until the user chooses is the one shown, listed or not.
    int ansiEntry = cpCombo->findData(ansiCodePage);
    // findData gives -1 for an unlisted page, which then becomes item 0 and moves the listed pages
    // down by one.
    if (ansiEntry < 0) {
        cpCombo->insertItem(
            0, QString::number(ansiCodePage) + QStringLiteral(" - the system's code page"),
            ansiCodePage);
        ansiEntry = 0;
    }
    cpCombo->setCurrentIndex(ansiEntry);
    // Connected after setCurrentIndex, so the preselection never sets CodePage. Choosing another
    // page and then going back to the ANSI item stores its number rather than 0.
    connect(cpCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { CodePage = quint16(cpCombo->itemData(index).toInt()); });
    layout->addWidget(cpCombo, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    // Being the default button, Ok is what Enter triggers.
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}
