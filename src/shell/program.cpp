#include "program.h"

#include "mainform.h"
#include "platform/messages.h"
#include "platform/widgetanswerer.h"

#include <QApplication>

int runMainWindow(const QStringList &arguments)
{
    TWidgetAnswerer answerer;
    setAnswerer(&answerer);
    int result = 0;
    {
        // The window shows itself when its start-up sequence has run.
        TMainForm mainForm(arguments);
        // The window never showed, so its closing does not end the event loop by itself.
        QObject::connect(&mainForm, &TMainForm::updateInstallStarted, qApp,
                         [] { QCoreApplication::exit(0); });
        result = QApplication::exec();
    }
    setAnswerer(nullptr);
    return result;
}

void setApplicationNames()
{
    QApplication::setApplicationName(QStringLiteral("Zarvex"));
}
