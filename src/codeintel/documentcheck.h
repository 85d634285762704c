#pragma once

#include "codeintel/interpreter.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class TEditorForm;

// The syntax check of one editor form: the checker chosen by the file name's extension, the
// check one second after the last change, and the problems found, underlined in red in the
// text and told by the line's tooltip. A change clears the marks at once.
class TDocumentCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int CheckDelay = 1000;
    // The editor control's indicator of problems: 0..7 belong to the lexers, 9..11 to the
    // selected-text highlight.
    static constexpr int ProblemIndicator = 12;

    // checkOn tells whether checks are switched on.
    TDocumentCheck(TEditorForm &form, std::function<bool()> checkOn);
    ~TDocumentCheck() override;

    struct TLineProblem {
        int line; // Problems' key: the line number
        std::shared_ptr<TProblem> problem;
    };
    const QList<TLineProblem> &Problems() const { return fProblems; }
    bool hasChecker() const { return bool(fInterpreter); }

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

private:
    void fileNameSet(const QString &fileName);
    void textChanged();
    void OnCompilerErrorAdd(const TProblemRecord &record);
    void markProblem(const TProblem &problem);
    void showLineHint(int position, int x, int y);

    TEditorForm &fForm;
    std::function<bool()> fCheckOn;
    std::unique_ptr<TInterpreter> fInterpreter;
    QString FileExt;
    QList<TLineProblem> fProblems;
    int fIndicator;
};
