/*
 * Runs one command of the tool. It parses the arguments, prints the help text and stops when
 * asked, and otherwise builds the answerer and the commands from the options and runs them. Any
 * TCliFailure becomes an "error:" line on standard error plus its exit code; a usage error also
 * adds a pointer to --help.
 */
#include "clianswerer.h"
#include "clicommands.h"
#include "clifailure.h"
#include "clioptions.h"
#include "clioutput.h"

#include <QCoreApplication>

// zarvex-cli: the board's files and prompt from the command line, through the same dialects
// as the window.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvex-cli"));
    try {
        // mid(1) drops the program's name; parse adds its own placeholder in its place.
        const TCliOptions options = TCliOptions::parse(QCoreApplication::arguments().mid(1));
        if (options.help) {
            writeOut(TCliOptions::usage().toUtf8());
            return ExitCode::Ok;
        }
        // The answerer lives until commands.run returns.
        TCliAnswerer answerer(options.verbose);
        TCliCommands commands(options);
        commands.run();
        return ExitCode::Ok;
    } catch (const TCliFailure &failure) {
        printError(QStringLiteral("error: ") + failure.message);
        if (failure.code == ExitCode::Usage)
            printError(QStringLiteral("see zarvex-cli --help"));
        return failure.code;
    }
}
