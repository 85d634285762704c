#include "pythoninterpreter.h"

#include "codeintel/pythonengine.h"
#include "codeintel/pythonpieces.h"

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
    const QByteArray source = text.toUtf8();
    if (source.size() <= WholeSizeLimit) {
        reportMessage(TPythonEngine::compile(source, FFileName, 0, false), 1, text);
    } else {
        // A large text is parsed piece by piece: time and memory follow the piece's size, and
        // the check stops on the piece it had reached.
        reportNotice(piecesRemark);
        const QList<TPythonPiece> pieces = pythonTopLevelPieces(source, PieceSize);
        for (qsizetype n = 0; n < pieces.size(); ++n) {
            const TPythonPiece &piece = pieces.at(n);
            if (FDeadline.hasExpired()) {
                reportStop(piece.line, checkTimeStopHint(FTimeLimit));
                break;
            }
            reportLineReached(piece.line);
            const qsizetype end = n + 1 < pieces.size() ? pieces.at(n + 1).offset : source.size();
            if (reportMessage(TPythonEngine::compile(source.mid(piece.offset, end - piece.offset),
                                                     FFileName, piece.line - 1, true),
                              piece.line, text))
                break;
        }
    }
    raiseFinish();
}

// Reports the engine's message, if any; true when there was one.
bool TPythonInterpreter::reportMessage(const QString &message, int line, const QString &code)
{
    if (message.isEmpty())
        return false;
    if (message.startsWith(QLatin1String("MemoryError")))
        reportStop(line, checkMemoryStopHint);
    else
        reportProblem(ParseError(message, code));
    return true;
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
