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
    const TExecStatusRecord result = DoString(CodeText);
    if (result.status == execError)
        reportProblem(result.problem);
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
