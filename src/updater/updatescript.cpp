/*
 * Builds the shell script that moves each downloaded ".new" file over its target once the program
 * has ended, then starts the program again and deletes itself. start resets it, addFile appends
 * one block per file in download order, and script wraps the blocks.
 */
#include "updatescript.h"

#include <QFileInfo>

QString shellQuote(const QString &text)
{
    QString quoted = text;
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void TUpdateScript::start()
{
    batFile.clear();
    lbl = 10;
}

void TUpdateScript::addFile(const QString &localPath, bool existed)
{
    // The labels are no-op commands (":"), kept so that each file's block can be told apart.
    const QString label = existed ? QStringLiteral("lbl%1").arg(lbl) : QString();
    const QString target = shellQuote(localPath);
    const QString source = shellQuote(localPath + QStringLiteral(".new"));
    // The "--" keeps a path starting with a dash from being read as an option.
    const QString move = QStringLiteral("mv -f -- ") + source + QLatin1Char(' ') + target;
    if (existed) {
        batFile += QStringLiteral(": ") + label + QLatin1Char('\n');
        batFile += QStringLiteral("if [ -e ") + source + QStringLiteral(" ]; then\n");
        batFile += QStringLiteral("    ") + move + QLatin1Char('\n');
        batFile += QStringLiteral("fi\n");
    } else {
        // A new file has no label, so its end marker reads ": end".
        batFile += move + QLatin1Char('\n');
    }
    batFile += QStringLiteral(": ") + label + QStringLiteral("end\n");
}

QString TUpdateScript::script(const QString &programPath, qint64 programPid,
                              const QString &scriptPath) const
{
    // A running program's files could be replaced under it: wait until it has ended.
    return QStringLiteral("#!/bin/sh\n") +
           QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done\n").arg(programPid) +
           batFile + QLatin1Char('\n') + shellQuote(programPath) + QStringLiteral(" -d &\n") +
           QStringLiteral("rm -f -- ") + shellQuote(scriptPath) + QLatin1Char('\n');
}

QString updateInstructions(const QString &localPath, bool existed, const QString &scriptPath,
                           const QString &programPath)
{
    QString text;
    // Each line is a verb and its arguments separated by "|"; the old file is deleted only when
    // there was one.
    if (existed)
        text += QStringLiteral("del|") + localPath + QLatin1Char('\n');
    text += QStringLiteral("ren|") + localPath + QStringLiteral(".new|") +
            QFileInfo(localPath).fileName() + QLatin1Char('\n');
    text += QStringLiteral("del|") + scriptPath + QStringLiteral("|silent\n");
    text += QStringLiteral("run|") + programPath + QLatin1Char('\n');
    return text;
}
