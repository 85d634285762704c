#pragma once

#include <QObject>
#include <QPointer>

class IHelpHost;
class QAction;
class QWidget;
class THelpForm;

// The program's help: one help window per firmware dialect, built anew on each switch, and
// the requests that open it (F1 in an editor or an example, the Help menu's entry).
class THelpCommands : public QObject
{
    Q_OBJECT
public:
    // The help windows belong to owner (the main window); entry is the Help menu's
    // "<dialect> Help..." entry, which opens the dialect's general page.
    THelpCommands(IHelpHost &host, QWidget &owner, QAction &entry);
    ~THelpCommands() override;

    // Frees the help window and builds a new one with the index of the current dialect.
    void dialectChanged();
    // Shows the page for word (empty: the dialect's general page).
    void ShowHelp(const QString &word);

    THelpForm *helpForm() const;

private:
    IHelpHost &fHost;
    QWidget &fOwner;
    QPointer<THelpForm> fHelpForm;
    bool fLoading = false;
    bool fReloadPending = false;
};
