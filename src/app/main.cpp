/*
 * Sets the application's names and icon, then runs the main window with the arguments after the
 * program's name.
 */
#include "about/artwork.h"
#include "shell/program.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    setApplicationNames();
    QApplication::setWindowIcon(zarvexIcon(64));
    return runMainWindow(QApplication::arguments().mid(1));
}
