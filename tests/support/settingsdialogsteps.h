#pragma once

#include "editorsettings/propertiesform.h"
#include "editorsettings/settingscommand.h"
#include "shell/mainform.h"

#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>

// Opens the settings dialog from the main window's tool bar, runs steps once it is filled and,
// when the steps left it open, closes it with Cancel. True when the steps ran and the dialog
// is gone.
inline bool withSettingsDialog(TMainForm &form, const std::function<void(TPropertiesForm &)> &steps)
{
    TSettingsCommand &command = *form.settingsCommand();
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TPropertiesForm *dialog = command.dialog();
        if (!dialog || !dialog->filled() || ran)
            return;
        ran = true;
        poll.stop();
        steps(*dialog);
        if (dialog->isVisible())
            QTest::mouseClick(dialog->btnCancel, Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(form.toolBar()->widgetForAction(command.actSettings), Qt::LeftButton);
    return ran && !command.dialog();
}
