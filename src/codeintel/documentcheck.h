#pragma once

#include "codeintel/checkprotocol.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class TCheckWorker;
class TEditorForm;

// The syntax check of one editor form: the checker chosen by the file name's extension, the
// check one second after the last change, and the problems found, underlined in red in the
// text and told by the line's tooltip. A change clears the marks at once. The check runs in a
// worker process within limits (checkLimits), so the window never waits for it; a change
// while it runs makes its result void.
class TDocumentCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int CheckDelay = 1000;
    // The editor control's indicator of problems: 0..7 belong to the lexers, 9..11 to the
    // selected-text highlight.
    static constexpr int ProblemIndicator = 12;

    // checkOn tells whether checks are switched on; checkLimits what a check may take.
    TDocumentCheck(TEditorForm &form, std::function<bool()> checkOn,
                   std::function<TCheckLimits()> checkLimits = {});
    ~TDocumentCheck() override;

    struct TLineProblem {
        int line; // Problems' key: the line number
        std::shared_ptr<TProblem> problem;
    };
    const QList<TLineProblem> &Problems() const { return fProblems; }
    bool hasChecker() const { return !fLanguage.isEmpty(); }
    // A check is running in the worker.
    bool isChecking() const;

    // Checks the text now (when checks are on and the document has a checker).
    void StartInterpreter();
    void ClearProblems();
    // Runs the timer's work now: a check announced by checkStarting.
    void ChangedTimerTimer();
    // The tooltip text for a 1-based line: its first problem's hint, or empty.
    QString lineHint(int line) const;

signals:
    // A check is about to run (the main window clears its messages).
    void checkStarting();
    // A problem was found: the document's title and the problem.
    void problemAdded(const QString &title, std::shared_ptr<TProblem> problem);
    // A remark on the whole check ("checked for syntax only"): the document's title and it.
    void noticeAdded(const QString &title, const QString &remark);
    // The check has ended (also when it was stopped by its limits).
    void checkFinished();

private:
    void fileNameSet(const QString &fileName);
    void textChanged();
    void OnCompilerErrorAdd(const TProblemRecord &record);
    void markProblem(const TProblem &problem);
    void showLineHint(int position, int x, int y);

    TEditorForm &fForm;
    std::function<bool()> fCheckOn;
    std::function<TCheckLimits()> fCheckLimits;
    QString fLanguage; // "lua", "python" or empty: no checker
    TCheckWorker *fWorker = nullptr;
    QString FileExt;
    QList<TLineProblem> fProblems;
    int fIndicator;
};
