#include "helpcommands.h"

#include "helpform.h"

#include <QAction>

THelpCommands::THelpCommands(IHelpHost &host, QWidget &owner, QAction &entry)
    : QObject(&owner), fHost(host), fOwner(owner)
{
    entry.setVisible(true);
    connect(&entry, &QAction::triggered, this, [this] { ShowHelp(QString()); });
}

THelpCommands::~THelpCommands()
{
    delete fHelpForm;
}

void THelpCommands::dialectChanged()
{
    // Loading the index shows the progress window, which lets events in: a board recognised
    // meanwhile switches the dialect again. That switch waits until the window being loaded
    // is done, then the newest dialect's window replaces it.
    if (fLoading) {
        fReloadPending = true;
        return;
    }
    fLoading = true;
    do {
        fReloadPending = false;
        delete fHelpForm;
        fHelpForm = new THelpForm(fHost, &fOwner);
        fHelpForm->LoadHelpTree();
    } while (fReloadPending);
    fLoading = false;
}

THelpForm *THelpCommands::helpForm() const
{
    return fHelpForm;
}

void THelpCommands::ShowHelp(const QString &word)
{
    if (fHelpForm)
        fHelpForm->ShowHelp(word);
}
