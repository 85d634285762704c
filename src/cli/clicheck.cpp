/*
 * Checks each named file in turn through one TCheckWorker. For each file it reads and decodes the
 * text, then builds a request with the language, CR LF text, absolute name and, for Lua, a keyword
 * environment. It then runs the worker to the end. The worker's signals print problems and
 * notices, prefixed by the file's name, as they arrive. The result is the count of problems.
 */
#include "clicheck.h"

#include "clifailure.h"
#include "clioutput.h"
#include "codeintel/checkworker.h"
#include "codeintel/interpreterchoice.h"
#include "codeintel/keywordfile.h"
#include "codeintel/luaenvironment.h"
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

int checkFiles(const QStringList &files, int ansiCodePage, const TCheckLimits &limits)
{
    TAppPaths &paths = appPaths();
    // The program folder is found once, from the executable's folder, only when nothing has set it
    // before.
    if (paths.programFolder.isEmpty())
        paths.programFolder = findProgramFolder(QCoreApplication::applicationDirPath());
    int problems = 0;
    TCheckWorker worker;
    worker.setLimits(limits);
    for (const QString &file : files) {
        TCheckRequest request;
        request.language = checkLanguageFor(file);
        // A file with an unsupported extension stops the whole run, after the files before it have
        // already been printed.
        if (request.language.isEmpty())
            throw TCliFailure{
                ExitCode::Usage,
                QStringLiteral("%1: only .lua and .py files can be checked").arg(file)};
        // A FIFO or a device would hold the command forever.
        const QFileInfo info(file);
        if (info.exists() && !info.isFile())
            throw TCliFailure{ExitCode::OperationFailed,
                              QStringLiteral("cannot read %1: not a regular file").arg(file)};
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            throw TCliFailure{ExitCode::OperationFailed,
                              QStringLiteral("cannot read %1: %2").arg(file, source.errorString())};
        const QString text =
            decodeTextFile(source.readAll(), ansiCodePage, TUnmarkedText::Utf8IfWellFormed);
        // The editor hands its lines joined by CR LF; the messages count lines the same way.
        request.text = withCrLfLineEnds(text);
        request.fileName = QFileInfo(file).absoluteFilePath();
        if (request.language == QLatin1String("lua"))
            request.environment =
                TLuaEnvironment::load(TKeywordFile::pathFor(QStringLiteral("Lua")));
        // Both connections are made per file so that their lambdas capture the current name, and
        // they are dropped after the run so that no file is reported twice.
        const auto connection = QObject::connect(
            &worker, &TCheckWorker::problemFound, [&](const TProblemRecord &problem) {
                writeOut((problemLine(file, problem) + QLatin1Char('\n')).toUtf8());
                ++problems;
            });
        const auto notices =
            QObject::connect(&worker, &TCheckWorker::noticeGiven, [&](const QString &remark) {
                writeOut(QStringLiteral("%1: %2\n").arg(file, remark).toUtf8());
            });
        worker.runToEnd(request);
        QObject::disconnect(connection);
        QObject::disconnect(notices);
    }
    return problems;
}
