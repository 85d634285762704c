#include "clicheck.h"

#include "clifailure.h"
#include "clioutput.h"
#include "codeintel/interpreterchoice.h"
#include "common/stringroutines.h"
#include "common/textfilecodec.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace
{

QString problemLine(const QString &file, const TProblemRecord &problem)
{
    const QString message = problem.hint.trimmed();
    if (problem.lineNumber <= 0)
        return QStringLiteral("%1: %2").arg(file, message);
    return QStringLiteral("%1:%2: %3").arg(file).arg(problem.lineNumber).arg(message);
}

} // namespace

int checkFiles(const QStringList &files, int ansiCodePage)
{
    TAppPaths &paths = appPaths();
    if (paths.programFolder.isEmpty())
        paths.programFolder = findProgramFolder(QCoreApplication::applicationDirPath());
    int problems = 0;
    for (const QString &file : files) {
        std::unique_ptr<TInterpreter> checker = createInterpreterFor(file);
        if (!checker)
            throw TCliFailure{
                ExitCode::Usage,
                QStringLiteral("%1: only .lua and .py files can be checked").arg(file)};
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            throw TCliFailure{ExitCode::OperationFailed,
                              QStringLiteral("cannot read %1: %2").arg(file, source.errorString())};
        const QString text =
            decodeTextFile(source.readAll(), ansiCodePage, TUnmarkedText::Utf8IfWellFormed);
        // The editor hands its lines joined by CR LF; the messages count lines the same way.
        checker->CodeText = SplitTextLines(text).join(QStringLiteral("\r\n"));
        checker->FFileName = QFileInfo(file).absoluteFilePath();
        checker->FOnErrorAdd = [&](const TProblemRecord &problem) {
            writeOut((problemLine(file, problem) + QLatin1Char('\n')).toUtf8());
            ++problems;
        };
        checker->ParseCodeText();
    }
    return problems;
}
