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
    delete fHelpForm;
    fHelpForm = new THelpForm(fHost, &fOwner);
    fHelpForm->LoadHelpTree();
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
