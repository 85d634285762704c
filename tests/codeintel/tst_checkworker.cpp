/*
 * Tests the process-based checker: hostile Lua and Python texts must end within time and memory
 * limits with a problem saying why, realistic scripts must get no false problem, and replaced,
 * cancelled, killed or missing workers must still end cleanly. request() builds a check request
 * with CRLF line ends and, for Lua, the Lua keyword file's environment. check() runs a fresh
 * worker to the end, collecting its signals and the elapsed time. describe() turns an outcome into
 * a short failure message. The later tests drive the worker through start(), cancel() and its
 * process id.
 */
#include "codeintel/checkworker.h"
#include "codeintel/keywordfile.h"
#include "codeintel/luaenvironment.h"
#include "codeintel/luainterpreter.h"
#include "codeintel/pythoninterpreter.h"
#include "platform/apppaths.h"
#include "support/realisticscripts.h"
#include "support/testfolders.h"

#include <QtTest>
#include <csignal>
#include <sys/stat.h>

// The checks' worker process: hostile and huge texts end within their time and memory limits
// with a problem that says so, valid texts of any size get no false problem, and a check that
// is abandoned or whose worker dies never leaves the program waiting.
class TstCheckWorker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileTextsEndWithinLimits_data();
    void hostileTextsEndWithinLimits();
    void workerStaysWithinItsMemory();
    void validScriptsGetNoProblem_data();
    void validScriptsGetNoProblem();
    void changedTextVoidsTheRunningCheck();
    void deadWorkerIsAProblemLine();
    void missingWorkerIsAProblemLine();

private:
    // Problems and notices in the order the worker signalled them, and the milliseconds runToEnd
    // took.
    struct TOutcome {
        QList<TProblemRecord> problems;
        QStringList notices;
        qint64 elapsed = 0;
    };
    static TCheckRequest request(const QString &language, const QString &text,
                                 const QString &fileName = {});
    static TOutcome check(const TCheckRequest &request, int timeLimit);
    static QString describe(const TOutcome &outcome);

    TTestFolders fFolders;
};

// The time limit, in milliseconds, of the hostile cases; checkTimeStopHint(shortLimit) gives the
// hint a time stop at that limit is expected to carry.
constexpr int shortLimit = 1500;
// A hang, not slowness, is what the elapsed time is checked for.
constexpr qint64 generousMargin = 30000;

void TstCheckWorker::initTestCase()
{
    appPaths().programFolder = qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/');
    // Stops the whole test early if the worker program cannot be run, instead of letting every
    // case fail on its own.
    QVERIFY2(QFileInfo(TCheckWorker::workerProgram()).isExecutable(),
             qPrintable(TCheckWorker::workerProgram()));
}

TCheckRequest TstCheckWorker::request(const QString &language, const QString &text,
                                      const QString &fileName)
{
    TCheckRequest request;
    request.language = language;
    request.fileName = fileName;
    request.text = withCrLfLineEnds(text);
    // Only Lua requests get an environment, loaded from the Lua keyword file.
    if (language == QLatin1String("lua"))
        request.environment = TLuaEnvironment::load(TKeywordFile::pathFor(QStringLiteral("Lua")));
    return request;
}

TstCheckWorker::TOutcome TstCheckWorker::check(const TCheckRequest &request, int timeLimit)
{
    // The worker lives only for this call; the lambdas write into outcome by reference, and
    // outcome outlives the worker because runToEnd returns only when the check is over.
    TOutcome outcome;
    TCheckWorker worker;
    TCheckLimits limits;
    limits.timeLimit = timeLimit;
    worker.setLimits(limits);
    connect(&worker, &TCheckWorker::problemFound,
            [&](const TProblemRecord &problem) { outcome.problems.append(problem); });
    connect(&worker, &TCheckWorker::noticeGiven,
            [&](const QString &remark) { outcome.notices.append(remark); });
    QElapsedTimer clock;
    clock.start();
    worker.runToEnd(request);
    outcome.elapsed = clock.elapsed();
    return outcome;
}

// Each problem becomes "line:hint", with the hint cut to 200 characters because some hints here
// run to megabytes; the notices follow in brackets.
QString TstCheckWorker::describe(const TOutcome &outcome)
{
    QStringList lines;
    for (const TProblemRecord &problem : outcome.problems)
        lines.append(QStringLiteral("%1:%2").arg(problem.lineNumber).arg(problem.hint.left(200)));
    return lines.join(QStringLiteral(" | ")) + QStringLiteral(" [") +
           outcome.notices.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void TstCheckWorker::hostileTextsEndWithinLimits_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");     // of the first problem; 0: no problem expected
    QTest::addColumn<QString>("hint"); // what the first problem's hint holds

    // Both expected hints come from the interpreter's own constants, so a change of wording does
    // not break the cases.
    const QString timeStop = TInterpreter::checkTimeStopHint(shortLimit);
    const QString memoryStop = TInterpreter::checkMemoryStopHint;
    // Work inside one call of the engine, where no line hook runs.
    QTest::newRow("lua: repeat nothing 1e15 times")
        << "lua"
        << "local a = 1\nlocal s = string.rep('', 1e15)\n"
        << 2 << timeStop;
    QTest::newRow("lua: table.move over 1e12") << "lua"
                                               << "table.move({}, 1, 1e12, 2)\n"
                                               << 1 << timeStop;
    // Finalizers run with the hooks off: collected at once, or when the engine closes.
    QTest::newRow("lua: endless finalizer, collected")
        << "lua"
        << "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()\n"
        << 1 << timeStop;
    QTest::newRow("lua: endless finalizer at the end")
        << "lua"
        << "setmetatable({}, {__gc = function() while true do end end})\n"
        << 1 << timeStop;
    QTest::newRow("lua: pattern .-y over 1e5") << "lua"
                                               << "local n = ('x'):rep(1e5):find('.-y')\n"
                                               << 1 << timeStop;
    QTest::newRow("lua: pattern %a* four times")
        << "lua"
        << "local n = ('a'):rep(3000):find('%a*%a*%a*%a*b')\n"
        << 1 << timeStop;
    QTest::newRow("lua: pattern x*y over 1e6") << "lua"
                                               << "local n = ('x'):rep(1e6):find('x*y')\n"
                                               << 1 << timeStop;
    // Only the first error's hint is checked here; the problem count is bounded at the end of the
    // test.
    QTest::newRow("lua: 20000 run-time errors")
        << "lua" << QStringLiteral("error\"x\"\n").repeated(20000) << 1 << " x";
    // 350000 six-byte lines make 2.1 MB, which must be checked with no problem at all.
    QTest::newRow("lua: 2 MB of assignments, compiled only")
        << "lua" << QStringLiteral("x = 1\n").repeated(350000) << 0 << "";
    // 17.5 million six-byte lines make 105 MB, which must end in the memory stop.
    QTest::newRow("lua: 100 MB source")
        << "lua" << QStringLiteral("x = 1\n").repeated(17500000) << 1 << memoryStop;
    // The hint starts with the message's x's and must still fit the length bound checked below.
    QTest::newRow("lua: 30 MB error message") << "lua"
                                              << "error(string.rep('x', 3e7))\n"
                                              << 1 << "xxxxxxxx";
    QTest::newRow("lua: library error in tail position") << "lua"
                                                         << "return string.rep()\n"
                                                         << 1 << "bad argument #1 to 'rep'";
    QTest::newRow("lua: NUL byte ends nothing")
        << "lua" << QStringLiteral("a = 1") + QChar(0) + QStringLiteral("local b = = 2\n") << 1
        << "unexpected symbol";
    QTest::newRow("python: NUL byte")
        << "python" << QStringLiteral("a = 1\nb = 2") + QChar(0) + QStringLiteral("\nc = 3\n") << 2
        << TPythonInterpreter::nulByteHint;
    QTest::newRow("python: punycode declaration")
        << "python"
        << QStringLiteral("# coding: punycode\ns = '") + QStringLiteral("7").repeated(300000) +
               QStringLiteral("'\n")
        << 0 << "";
    // 1.75 million lines make 10.5 MB; -1 accepts the time stop on whatever line the check
    // reached.
    QTest::newRow("python: 10 MB of assignments")
        << "python" << QStringLiteral("x = 1\n").repeated(1750000) << -1 << timeStop;
    // Ten million "1," make 20 MB on one line, which must end in the memory stop.
    QTest::newRow("python: 20 MB list literal")
        << "python"
        << QStringLiteral("x = [") + QStringLiteral("1,").repeated(10000000) + QStringLiteral("]\n")
        << 1 << memoryStop;
    QString names;
    for (int n = 0; n < 1000000; ++n)
        names += QStringLiteral("v%1 = 1\n").arg(n);
    QTest::newRow("python: a million names") << "python" << names << -1 << timeStop;
}

void TstCheckWorker::hostileTextsEndWithinLimits()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, hint);
    const TOutcome outcome = check(request(language, text), shortLimit);
    // Fails only on a hang: the check may take up to the limit plus 30 s.
    QVERIFY2(outcome.elapsed < shortLimit + generousMargin, qPrintable(describe(outcome)));
    if (line == 0) {
        QVERIFY2(outcome.problems.isEmpty(), qPrintable(describe(outcome)));
        return;
    }
    QVERIFY2(!outcome.problems.isEmpty(), qPrintable(describe(outcome)));
    const TProblemRecord &first = outcome.problems.first();
    QVERIFY2(first.hint.contains(hint), qPrintable(describe(outcome)));
    // -1: somewhere in the text, as far as the check got.
    if (line > 0)
        QCOMPARE(first.lineNumber, line);
    else
        QVERIFY2(first.lineNumber >= 1 && first.lineNumber <= text.count(QLatin1Char('\n')),
                 qPrintable(describe(outcome)));
    // A hint may be at most one character longer than CheckProtocol::maxMessageText.
    QVERIFY(first.hint.size() <= CheckProtocol::maxMessageText + 1);
    // One more than the newlines, so a problem on a final line without a newline is still in
    // range.
    const int lineCount = int(text.count(QLatin1Char('\n'))) + 1;
    for (const TProblemRecord &problem : outcome.problems)
        QVERIFY2(problem.lineNumber >= 1 && problem.lineNumber <= lineCount,
                 qPrintable(describe(outcome)));
    // Even 20000 run-time errors give at most ProblemLimit + 1 problems.
    QVERIFY(outcome.problems.size() <= TLuaInterpreter::ProblemLimit + 1);
}

// The worker's address space is capped by the system, so no text can take more.
void TstCheckWorker::workerStaysWithinItsMemory()
{
    // Reads the worker's /proc/<pid>/limits, which Linux provides, while a hanging script keeps
    // the process alive long enough to be seen.
    TCheckWorker worker;
    worker.start(
        request(QStringLiteral("lua"), QStringLiteral("local s = string.rep('', 1e15)\n")));
    QTRY_VERIFY(worker.processId() > 0);
    // Returns an empty string while the file cannot be read or lacks the line, so QTRY_COMPARE
    // keeps retrying; simplified() collapses the column padding into single spaces.
    const auto addressSpace = [&] {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(worker.processId()));
        if (!limits.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray &line : limits.readAll().split('\n'))
            if (line.startsWith("Max address space"))
                return QString::fromLatin1(line).simplified();
        return QString();
    };
    // Set by the worker itself as it starts.
    QTRY_COMPARE(
        addressSpace(),
        QStringLiteral("Max address space %1 %1 bytes").arg(TCheckLimits::defaultMemoryLimit));
}

void TstCheckWorker::validScriptsGetNoProblem_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("lines");
    for (const int lines : {1000, 10000, 100000}) {
        QTest::addRow("lua, %d lines", lines) << "lua" << lines;
        QTest::addRow("python, %d lines", lines) << "python" << lines;
    }
}

void TstCheckWorker::validScriptsGetNoProblem()
{
    QFETCH(QString, language);
    QFETCH(int, lines);
    const bool lua = language == QLatin1String("lua");
    const QByteArray script = lua ? realisticLuaScript(lines) : realisticPythonScript(lines);
    const QString file =
        fFolders.root() + (lua ? QStringLiteral("/valid.lua") : QStringLiteral("/valid.py"));
    writeTextFile(file, script);
    // The compilers of the desktop agree that the script is valid, where they are installed.
    const QString compiler =
        QStandardPaths::findExecutable(lua ? QStringLiteral("luac5.3") : QStringLiteral("python3"));
    // The cross-check is skipped where the desktop compiler is not installed; the worker's own
    // check below still runs.
    if (!compiler.isEmpty()) {
        QProcess process;
        process.start(compiler,
                      lua ? QStringList{"-p", file} : QStringList{"-m", "py_compile", file});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
    }
    const TOutcome outcome =
        check(request(language, QString::fromUtf8(script), file), TCheckLimits::defaultTimeLimit);
    // Only the line guard may speak, where the top level runs more than its lines.
    for (const TProblemRecord &problem : outcome.problems)
        QVERIFY2(problem.hint == TLuaInterpreter::loopStopHint ||
                     problem.hint.endsWith(QLatin1String("Too Many Lines Error")),
                 qPrintable(describe(outcome)));
    // At most two problems, both from the line guard.
    QVERIFY(outcome.problems.size() <= 2);
}

void TstCheckWorker::changedTextVoidsTheRunningCheck()
{
    TCheckWorker worker;
    QList<TProblemRecord> problems;
    int finishes = 0;
    connect(&worker, &TCheckWorker::problemFound,
            [&](const TProblemRecord &problem) { problems.append(problem); });
    connect(&worker, &TCheckWorker::finished, [&] { ++finishes; });
    worker.start(
        request(QStringLiteral("lua"), QStringLiteral("local s = string.rep('', 1e15)\n")));
    // Waits for the process, then lets the hanging call run for 300 ms so the second start has a
    // running check to replace.
    QTRY_VERIFY(worker.isRunning());
    QTest::qWait(300);
    // The text changed: its next check replaces the running one, which tells nothing more.
    worker.start(request(QStringLiteral("lua"), QStringLiteral("local a = 1\nnod.restart()\n")));
    QTRY_COMPARE_WITH_TIMEOUT(finishes, 1, 20000);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().lineNumber, 2);
    QVERIFY(problems.first().hint.contains(QLatin1String("'nod'")));
    // Abandoned outright: nothing at all comes of it.
    worker.start(
        request(QStringLiteral("lua"), QStringLiteral("local s = string.rep('', 1e15)\n")));
    worker.cancel();
    // Waits past the default time limit, long enough for the cancelled hang to have reached its
    // time stop had it still been running.
    QTest::qWait(TCheckLimits::defaultTimeLimit + 1000);
    QCOMPARE(finishes, 1);
    QCOMPARE(problems.size(), 1);
}

void TstCheckWorker::deadWorkerIsAProblemLine()
{
    TCheckWorker worker;
    TCheckLimits limits;
    // Sixty seconds, so no time stop can come before the kill.
    limits.timeLimit = 60000;
    worker.setLimits(limits);
    QList<TProblemRecord> problems;
    connect(&worker, &TCheckWorker::problemFound,
            [&](const TProblemRecord &problem) { problems.append(problem); });
    worker.start(request(QStringLiteral("lua"),
                         QStringLiteral("local a = 1\nlocal s = string.rep('', 1e15)\n")));
    QTest::qWait(500);
    QVERIFY(worker.processId() > 0);
    QCOMPARE(::kill(pid_t(worker.processId()), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!worker.isRunning(), 10000);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().hint, TCheckWorker::crashHint);
    QCOMPARE(problems.first().lineNumber, 2);
}

void TstCheckWorker::missingWorkerIsAProblemLine()
{
    const QString missing = fFolders.root() + QStringLiteral("/no-such-worker");
    // Points the worker at a path that does not exist, and is unset right after the check so later
    // tests use the real worker.
    qputenv("ZARVEX_CHECK_WORKER", QFile::encodeName(missing));
    const TOutcome outcome =
        check(request(QStringLiteral("lua"), QStringLiteral("x = 1\n")), shortLimit);
    qunsetenv("ZARVEX_CHECK_WORKER");
    QCOMPARE(outcome.problems.size(), 1);
    QCOMPARE(outcome.problems.first().hint, TCheckWorker::startFailureHint.arg(missing));
    QCOMPARE(outcome.problems.first().lineNumber, 1);
}

QTEST_GUILESS_MAIN(TstCheckWorker)
#include "tst_checkworker.moc"
