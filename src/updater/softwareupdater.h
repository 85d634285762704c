#pragma once

#include "updatersetup.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class TUpdateProcedure;

// The update window: modal, borderless, centred. It shows the about page while it asks the
// service, then the files that are out of date; "Update" downloads them, "Ok" on the
// finished page starts the install. It ends with Accepted to go on starting the program and
// with Rejected when the program must end so that the update can be installed.
class TSoftwareUpdater : public QDialog
{
    Q_OBJECT
public:
    // aboutPage (may be null) is shown while the check runs; the window takes it over.
    TSoftwareUpdater(const TUpdaterSetup &setup, QWidget *aboutPage, QWidget *parent = nullptr);
    ~TSoftwareUpdater() override;

    // A failed check tells nothing.
    void setSilentMode(bool silent);
    TUpdateProcedure &procedure() { return *fProcedure; }
    QWidget *currentPage() const;

    void StartupTimerTimer();
    void UpdateButtonClick();
    void ExecApplication();
    void WhatIsNewClick();

signals:
    void statusChanged(const QString &text);

public slots:
    // The close button, "Cancel" and Escape: the program starts without updating.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createListPage();
    QWidget *createStartPage();
    QWidget *createFinishedPage();
    QWidget *createChangesPage();
    QPushButton *addButton(QWidget *page, const QString &text, const QString &name);
    void endWith(int result);
    void showStatus(const QString &text);

    TUpdateProcedure *fProcedure;
    QTimer *StartupTimer;
    QStackedWidget *fPages;
    QWidget *fAboutPage;
    QWidget *fListPage;
    QWidget *fStartPage;
    QWidget *fFinishedPage;
    QWidget *fChangesPage;
    QListWidget *fFileList;
    QProgressBar *fProgress;
    QLabel *fStatus;
    QTextBrowser *fChangesView;
    QWidget *fChangesLoading;
    QProgressBar *fChangesProgress;
    bool fChangesLoaded = false;
    bool fEnded = false;
};
