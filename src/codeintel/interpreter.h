#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>

enum TExecStatus { execOK, execError };

// One problem as a checker reports it.
struct TProblemRecord {
    int lineNumber = 0; // 1-based; 0: no line; -1: no line of the text matched
    int offset = 0;     // column or offset the language gives; 0 or -1 when it gives none
    QString word;       // the text to underline within the line (may be empty)
    QString hint;       // the message shown to the user
    QString error;      // the full error text
};

struct TExecStatusRecord {
    TExecStatus status = execOK;
    TProblemRecord problem;
};

// A stored problem: the editor's marks and the main window's messages share it.
struct TProblem {
    int lineNumber = 0;
    int offset = 0;
    QString word;
    QString hint;

    static TProblem from(const TProblemRecord &record)
    {
        return {record.lineNumber, record.offset, record.word, record.hint};
    }
};

// A language's checker: given CodeText it reports each problem found through FOnErrorAdd,
// between FOnStart and FOnFinish (raised also after a failure).
class TInterpreter
{
public:
    using TOnCompilerErrorAdd = std::function<void(const TProblemRecord &)>;

    explicit TInterpreter(const QString &keywordFile);
    virtual ~TInterpreter();
    TInterpreter(const TInterpreter &) = delete;
    TInterpreter &operator=(const TInterpreter &) = delete;

    virtual void Open() {}
    virtual void Close() {}
    virtual void LoadLib() {}
    virtual bool LibraryLoaded() const { return false; }
    virtual void FreeLibrary() {}
    virtual void PrepareEnv() {}
    virtual void ParseCodeText() {}
    virtual TProblemRecord ParseError(const QString &message, const QString &code);
    virtual TExecStatusRecord DoString(const QString &text);
    virtual TExecStatusRecord ParseString(const QString &text);
    // Runs a file's text (UTF-8) through DoString; an unreadable file is an error.
    virtual TExecStatusRecord DoFile(const QString &path);
    // The line separator of CodeText: CR LF, LF CR, LF or CR (found once per checker).
    virtual void FindLinaSeparator();
    // The 1-based number of the first line of code holding part; -1 when none does.
    virtual int FindLineByCode(const QString &code, const QString &part);

    QString CodeText;
    QString lneSep;
    int lneSepLen = 0;
    TOnCompilerErrorAdd FOnErrorAdd;
    std::function<void()> FOnFinish;
    std::function<void()> FOnStart;
    QString FFileName; // the edited file: the folder its script may read from
    // Told the line of the text a check has reached, as it goes (for a check stopped from
    // outside), and a remark on the check as a whole (shown once beside the problems).
    std::function<void(int line)> FOnLineReached;
    std::function<void(const QString &remark)> FOnNotice;
    // When the check must end; it then reports checkTimeStopHint on the line it had reached.
    QDeadlineTimer FDeadline{QDeadlineTimer::Forever};
    int FTimeLimit = 0; // the milliseconds FDeadline was set from, for the hint

    // The hints of a check that did not run to its end.
    static QString checkTimeStopHint(int milliseconds);
    static inline const QString checkMemoryStopHint =
        QStringLiteral("Check stopped: memory limit reached");

protected:
    void raiseStart();
    void raiseFinish();
    void reportProblem(const TProblemRecord &problem);
    void reportLineReached(int line);
    void reportNotice(const QString &remark);
    // Reports a check stopped on a line by its time or memory limit.
    void reportStop(int line, const QString &hint);

    const TExecStatusRecord ExecStatusOk{};
    bool FOpened = false;
    QString fKeywordFile;
};
