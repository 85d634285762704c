#include "about/artwork.h"
#include "shell/mainform.h"
#include "platform/messages.h"
#include "platform/widgetanswerer.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zarvex"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zarvex"));
    QApplication::setWindowIcon(zarvexIcon(64));

    TWidgetAnswerer answerer;
    setAnswerer(&answerer);

    // The window shows itself when its start-up sequence has run.
    TMainForm mainForm(QApplication::arguments().mid(1));
    const int result = QApplication::exec();
    setAnswerer(nullptr);
    return result;
}
