/*
 * Turns the program's arguments into options and file openings in a single pass, showing one
 * dialog for each missing file and one warning for all unknown switches.
 */
#include "commandline.h"

#include "messages.h"

#include <QFileInfo>

TCommandLineOptions ReadCommandLine(const QStringList &arguments,
                                    const std::function<void(const QString &)> &openFile)
{
    TCommandLineOptions options;
    QStringList unknown;
    for (const QString &argument : arguments) {
        // Since matching uses startsWith on upper case, "-d", "-D" and "-Dxyz" all count as "-D".
        const QString upper = argument.toUpper();
        if (upper.startsWith(QLatin1String("-U")) || upper.startsWith(QLatin1String("-P")) ||
            upper.startsWith(QLatin1String("-A")))
            continue;
        if (upper.startsWith(QLatin1String("-D"))) {
            options.param_dont_check_updates = true;
        } else if (upper.startsWith(QLatin1Char('-'))) {
            unknown.append(argument);
        } else if (QFileInfo(argument).isFile()) {
            // A relative argument is resolved against the working directory, so openFile always
            // gets an absolute path.
            openFile(QFileInfo(argument).absoluteFilePath());
        } else {
            MyMessageDlg(QStringLiteral("The file \"") + argument +
                             QStringLiteral("\" is not found."),
                         TMsgDlgType::Error, TMsgDlgButtons::OK);
        }
    }
    // Two unknown switches "-x" and "-y" give one warning naming "-x, -y".
    if (!unknown.isEmpty())
        MyMessageDlg(QStringLiteral("Unknown parameter found \"") +
                         unknown.join(QStringLiteral(", ")) + QStringLiteral("\""),
                     TMsgDlgType::Warning, TMsgDlgButtons::OK);
    return options;
}
