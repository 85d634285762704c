/*
 * Runs one form's syntax check. Every edit clears the red dot marks, cancels a running worker and
 * restarts the form's single-shot ChangedTimer. When the timer fires, StartInterpreter sends the
 * whole text with CRLF line ends to a TCheckWorker made on first use. Each problem the worker
 * reports is stored with its line, marked in the editor and passed on through problemAdded, and
 * notices and the check's end are passed on too. The language comes from the file name through
 * checkLanguageFor, and a mouse dwell over a line shows the hint of its first stored problem.
 */
#include "documentcheck.h"

#include "codeintel/checkworker.h"
#include "codeintel/interpreterchoice.h"
#include "codeintel/keywordfile.h"
#include "codeintel/luaenvironment.h"
#include "editor/editor.h"
#include "editor/editorform.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QTimer>
#include <QToolTip>

namespace
{

constexpr int hintDwellTime = 500;

// Takes the extension from the file part only, dot included: "/a.b/script.lua" gives ".lua", and
// "Makefile" gives an empty string.
QString extensionOf(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

// The indicator is defined as dots at index ProblemIndicator and drawn red over the text; the
// dwell time makes Scintilla report a resting pointer after 500 ms.
TDocumentCheck::TDocumentCheck(TEditorForm &form, std::function<bool()> checkOn,
                               std::function<TCheckLimits()> checkLimits)
    : QObject(&form), fForm(form), fCheckOn(std::move(checkOn)),
      fCheckLimits(std::move(checkLimits)),
      fIndicator(form.SynEditor->indicatorDefine(QsciScintilla::DotsIndicator, ProblemIndicator))
{
    QsciScintilla &editor = *form.SynEditor;
    editor.setIndicatorForegroundColor(Qt::red, fIndicator);
    editor.setIndicatorDrawUnder(false, fIndicator);
    editor.SendScintilla(QsciScintilla::SCI_SETMOUSEDWELLTIME, hintDwellTime);
    connect(&editor, &QsciScintilla::SCN_DWELLSTART, this, &TDocumentCheck::showLineHint);
    connect(&editor, &QsciScintilla::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(&editor, &QsciScintilla::textChanged, this, &TDocumentCheck::textChanged);
    connect(&form, &TEditorForm::fileNameSet, this, &TDocumentCheck::fileNameSet);
    // The form's timer becomes single-shot with CheckDelay, so a run of edits leads to a single
    // check one second after the last of them.
    form.ChangedTimer->setSingleShot(true);
    form.ChangedTimer->setInterval(CheckDelay);
    connect(form.ChangedTimer, &QTimer::timeout, this, &TDocumentCheck::ChangedTimerTimer);
}

TDocumentCheck::~TDocumentCheck() = default;

void TDocumentCheck::fileNameSet(const QString &fileName)
{
    const QString extension = extensionOf(fileName);
    // Returns early when the extension is unchanged and either a checker is set or both are empty;
    // otherwise a running check is cancelled and the language is chosen again from the full name.
    if (extension == FileExt && (hasChecker() || extension.isEmpty()))
        return;
    FileExt = extension;
    if (fWorker)
        fWorker->cancel();
    fLanguage = checkLanguageFor(fileName);
}

bool TDocumentCheck::isChecking() const
{
    return fWorker && fWorker->isRunning();
}

void TDocumentCheck::textChanged()
{
    // The old marks would stand at the wrong places in the edited text, and the running check's
    // result would describe the old text, so both go at once.
    ClearProblems();
    if (fWorker)
        fWorker->cancel();
    fForm.ChangedTimer->start();
}

void TDocumentCheck::ClearProblems()
{
    fProblems.clear();
    QsciScintilla &editor = *fForm.SynEditor;
    // INDICATORCLEARRANGE acts on the current indicator, so the problem indicator is made current
    // before the whole length is cleared.
    editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, fIndicator);
    editor.SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0UL,
                         editor.SendScintilla(QsciScintilla::SCI_GETLENGTH));
}

void TDocumentCheck::ChangedTimerTimer()
{
    // Stopping first means a direct call also drops a pending timeout, so the check does not run
    // twice.
    fForm.ChangedTimer->stop();
    emit checkStarting();
    StartInterpreter();
    // Repaints, so the cleared marks disappear.
    fForm.SynEditor->viewport()->update();
}

void TDocumentCheck::StartInterpreter()
{
    ClearProblems();
    if (fWorker)
        fWorker->cancel();
    // Nothing starts without a language or with checks off, and an empty fCheckOn counts as off;
    // the old marks are still cleared and a running check cancelled.
    if (!hasChecker() || !(fCheckOn && fCheckOn()))
        return;
    // The worker and its connections are made once and reused for every later check.
    if (!fWorker) {
        fWorker = new TCheckWorker(this);
        connect(fWorker, &TCheckWorker::problemFound, this, &TDocumentCheck::OnCompilerErrorAdd);
        connect(fWorker, &TCheckWorker::noticeGiven, this, [this](const QString &remark) {
            emit noticeAdded(fForm.editor()->Title(), remark);
        });
        connect(fWorker, &TCheckWorker::finished, this, [this] {
            fForm.SynEditor->viewport()->update();
            emit checkFinished();
        });
    }
    // The limits are read anew for each check, so a changed time limit applies to the next one;
    // without fCheckLimits the default limits apply.
    fWorker->setLimits(fCheckLimits ? fCheckLimits() : TCheckLimits());
    TCheckRequest request;
    request.language = fLanguage;
    request.fileName = fForm.editor()->FileName();
    // Only Lua checks get an environment, loaded from the Lua keyword file.
    if (fLanguage == QLatin1String("lua"))
        request.environment = TLuaEnvironment::load(TKeywordFile::pathFor(QStringLiteral("Lua")));
    request.text = withCrLfLineEnds(fForm.SynEditor->text());
    fWorker->start(std::move(request));
}

void TDocumentCheck::OnCompilerErrorAdd(const TProblemRecord &record)
{
    // Each problem is shared: the list keeps it for line hints, and problemAdded's receivers get
    // the same object.
    auto problem = std::make_shared<TProblem>(TProblem::from(record));
    fProblems.append({problem->lineNumber, problem});
    markProblem(*problem);
    emit problemAdded(fForm.editor()->Title(), problem);
}

void TDocumentCheck::markProblem(const TProblem &problem)
{
    QsciScintilla &editor = *fForm.SynEditor;
    // Problem lines are 1-based; a problem outside the document stays in the list but gets no
    // mark.
    const int line = problem.lineNumber - 1;
    if (line < 0 || line >= editor.lines())
        return;
    QString text = editor.text(line);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    // The word where it stands in the line (exact case), else the whole line.
    const qsizetype at = problem.word.isEmpty() ? -1 : text.indexOf(problem.word);
    const QString marked = at < 0 ? text : problem.word;
    const long start = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line) +
                       (at < 0 ? 0 : text.left(at).toUtf8().size());
    // At least one byte, so an empty line still shows a mark.
    const long length = qMax<long>(1, marked.toUtf8().size());
    editor.SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, fIndicator);
    editor.SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                         length);
}

QString TDocumentCheck::lineHint(int line) const
{
    // Returns the first matching entry, in the order the worker reported the problems.
    for (const TLineProblem &entry : fProblems) {
        if (entry.line == line)
            return entry.problem->hint;
    }
    return {};
}

void TDocumentCheck::showLineHint(int, int x, int y)
{
    // The line under the pointer, also where the pointer is right of the line's end.
    QsciScintilla &editor = *fForm.SynEditor;
    const long position = editor.SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT,
                                               static_cast<unsigned long>(x), static_cast<long>(y));
    const int line = int(editor.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, position)) + 1;
    const QString hint = lineHint(line);
    // A line without a hint shows no tooltip; the hint is trimmed before it shows.
    if (!hint.isEmpty())
        QToolTip::showText(editor.viewport()->mapToGlobal(QPoint(x, y)), hint.trimmed(),
                           editor.viewport());
}
