/*
 * Default behaviour shared by the language checkers. The run and parse entry points succeed
 * without doing anything, and DoFile passes a file's text to whatever DoString a subclass
 * supplies. The helpers find the text's line separator, map a piece of code to its line, and call
 * each callback only when it is set. FindLineByCode uses lneSep, which FindLinaSeparator derives
 * from CodeText once and keeps while it is non-empty.
 */
#include "interpreter.h"

#include <QFile>
#include <QStringList>

TInterpreter::TInterpreter(const QString &keywordFile) : fKeywordFile(keywordFile) {}

TInterpreter::~TInterpreter() = default;

TProblemRecord TInterpreter::ParseError(const QString &, const QString &)
{
    return {};
}

TExecStatusRecord TInterpreter::DoString(const QString &)
{
    return ExecStatusOk;
}

TExecStatusRecord TInterpreter::ParseString(const QString &)
{
    return ExecStatusOk;
}

TExecStatusRecord TInterpreter::DoFile(const QString &path)
{
    QFile file(path);
    // A file that opens is decoded as UTF-8 and run as text. Otherwise the result carries line -1
    // and the open error as both hint and error.
    if (file.open(QIODevice::ReadOnly))
        return DoString(QString::fromUtf8(file.readAll()));
    TExecStatusRecord result;
    result.status = execError;
    result.problem.lineNumber = -1;
    result.problem.hint = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
    result.problem.error = result.problem.hint;
    return result;
}

void TInterpreter::FindLinaSeparator()
{
    // CR LF is tested before LF alone, so "a\r\nb", which also holds "\n", gets CR LF. A text with
    // no line break at all, an empty one included, gets CR.
    if (CodeText.contains(QLatin1String("\r\n")))
        lneSep = QStringLiteral("\r\n");
    else if (CodeText.contains(QLatin1String("\n\r")))
        lneSep = QStringLiteral("\n\r");
    else if (CodeText.contains(QLatin1Char('\n')))
        lneSep = QStringLiteral("\n"); // a text from this desktop's files
    else
        lneSep = QStringLiteral("\r");
    lneSepLen = int(lneSep.size());
}

int TInterpreter::FindLineByCode(const QString &code, const QString &part)
{
    if (lneSep.isEmpty())
        FindLinaSeparator();
    // The code is split by the separator found in CodeText, not in code itself. For code "x\ny"
    // with LF and part "y", the second piece matches and 2 is returned.
    const QStringList lines = code.split(lneSep);
    for (int n = 0; n < lines.size(); ++n) {
        if (lines.at(n).contains(part))
            return n + 1;
    }
    return -1;
}

void TInterpreter::raiseStart()
{
    if (FOnStart)
        FOnStart();
}

void TInterpreter::raiseFinish()
{
    if (FOnFinish)
        FOnFinish();
}

void TInterpreter::reportProblem(const TProblemRecord &problem)
{
    if (FOnErrorAdd)
        FOnErrorAdd(problem);
}

void TInterpreter::reportLineReached(int line)
{
    if (FOnLineReached)
        FOnLineReached(line);
}

void TInterpreter::reportNotice(const QString &remark)
{
    if (FOnNotice)
        FOnNotice(remark);
}

void TInterpreter::reportStop(int line, const QString &hint)
{
    TProblemRecord problem;
    // A line below 1 becomes 1 so the stop always has a line to mark, and offset -1 marks no
    // column.
    problem.lineNumber = qMax(1, line);
    problem.offset = -1;
    problem.hint = hint;
    problem.error = hint;
    reportProblem(problem);
}

QString TInterpreter::checkTimeStopHint(int milliseconds)
{
    // For example, 2500 ms gives "Check stopped after 2.5 s".
    return QStringLiteral("Check stopped after %1 s").arg(milliseconds / 1000.0);
}
