#include "pythoninterpreter.h"

#include "codeintel/pythonengine.h"


TPythonInterpreter::TPythonInterpreter(const QString &keywordFile) : TInterpreter(keywordFile)
{
    LoadLib();
}

TPythonInterpreter::~TPythonInterpreter() = default;

void TPythonInterpreter::LoadLib()
{
    FOpened = TPythonEngine::available();
}

bool TPythonInterpreter::LibraryLoaded() const
{
    return TPythonEngine::available();
}

TExecStatusRecord TPythonInterpreter::DoString(const QString &text)
{
    TExecStatusRecord result = ExecStatusOk;
    const QString message = TPythonEngine::compile(text, FFileName);
    if (!message.isEmpty()) {
        result.status = execError;
        result.problem = ParseError(message, text);
    }
    return result;
}

void TPythonInterpreter::ParseCodeText()
{
    raiseStart();
    if (lneSep.isEmpty())
        FindLinaSeparator();
    PrepareEnv();
    reportLineReached(1);
    // The engine takes the text up to its first NUL: a NUL is a problem of its own, and the
    // rest is compiled with blanks in its place.
    QString text = CodeText;
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        TProblemRecord problem;
        problem.lineNumber = int(QStringView(text).left(nul).count(lneSep)) + 1;
        const qsizetype lineStart = text.lastIndexOf(lneSep, nul);
        problem.offset = int(nul - (lineStart < 0 ? 0 : lineStart + lneSepLen)) + 1;
        problem.hint = nulByteHint;
        problem.error = nulByteHint;
        reportProblem(problem);
        text.replace(QChar(u'\0'), QLatin1Char(' '));
    }
    const TExecStatusRecord result = DoString(text);
    if (result.status == execError) {
        if (result.problem.error.startsWith(QLatin1String("MemoryError")))
            reportStop(1, checkMemoryStopHint);
        else
            reportProblem(result.problem);
    }
    raiseFinish();
}

TProblemRecord TPythonInterpreter::ParseError(const QString &message, const QString &)
{
    TProblemRecord problem;
    problem.lineNumber = -1;
    problem.offset = -1;
    problem.hint = message;
    problem.error = message;
    const qsizetype lineAt = message.indexOf(QLatin1String("(line"));
    // The first ")" after it: a message may quote a ")" of its own before.
    const qsizetype close = lineAt < 0 ? -1 : message.indexOf(QLatin1Char(')'), lineAt);
    if (lineAt < 0 || close < 0)
        return problem;
    // "(line N, offset M): 'source'"
    const QString inner = message.mid(lineAt + 1, close - lineAt - 1).mid(5);
    const qsizetype comma = inner.indexOf(QLatin1String(", "));
    bool ok = false;
    const int line = inner.left(comma).trimmed().toInt(&ok);
    problem.lineNumber = ok ? line : -1;
    const qsizetype offsetAt = inner.indexOf(QLatin1String("offset "));
    const int offset = offsetAt < 0 ? 0 : inner.mid(offsetAt + 7).trimmed().toInt(&ok);
    problem.offset = offsetAt >= 0 && ok ? offset : -1;
    const QString source = message.mid(close + 4);
    problem.word = source.left(source.size() - 1);
    return problem;
}
