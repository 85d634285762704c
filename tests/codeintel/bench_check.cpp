/*
 * Times the check worker on generated Lua and Python scripts of three sizes and, where luac5.3 or
 * python3 is found on the path, the compiler on the same file. One request and one worker serve
 * all five runs, and the medians are printed with qInfo. The only assertions are that each
 * compiler finishes and exits with 0.
 */
#include "codeintel/checkworker.h"
#include "codeintel/keywordfile.h"
#include "codeintel/luaenvironment.h"
#include "platform/apppaths.h"
#include "support/realisticscripts.h"
#include "support/testfolders.h"

#include <QtTest>
#include <algorithm>

// How long the check of realistic Lua and Python files of 1k, 10k and 100k lines takes, next
// to the desktop's own compilers on the same files (luac5.3 -p, python3 -m py_compile). Each
// figure is the median of five runs, in milliseconds; the check's worker is started once, as
// in the editor.
class BenchCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checkTimes_data();
    void checkTimes();

private:
    TTestFolders fFolders;
};

namespace
{

constexpr int runs = 5;

// Sorts its own copy and takes the middle entry; with five runs that is index 2, the third-fastest
// time.
qint64 median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

void BenchCheck::initTestCase()
{
    // Points appPaths() at the folder in ZARVEX_DATA_DIR, with a trailing slash, before any case
    // looks up a path.
    appPaths().programFolder = qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/');
}

void BenchCheck::checkTimes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("lines");
    for (const int lines : {1000, 10000, 100000}) {
        QTest::addRow("lua, %d lines", lines) << "lua" << lines;
        QTest::addRow("python, %d lines", lines) << "python" << lines;
    }
}

void BenchCheck::checkTimes()
{
    QFETCH(QString, language);
    QFETCH(int, lines);
    const bool lua = language == QLatin1String("lua");
    const QByteArray script = lua ? realisticLuaScript(lines) : realisticPythonScript(lines);
    const QString file =
        fFolders.root() + (lua ? QStringLiteral("/bench.lua") : QStringLiteral("/bench.py"));
    writeTextFile(file, script);

    TCheckRequest request;
    request.language = language;
    request.fileName = file;
    // The worker is given CRLF line ends, while the file on disk that the compilers read keeps the
    // script's own.
    request.text = withCrLfLineEnds(QString::fromUtf8(script));
    if (lua)
        request.environment = TLuaEnvironment::load(TKeywordFile::pathFor(QStringLiteral("Lua")));
    TCheckWorker worker;
    TCheckLimits limits;
    // Two minutes, so the largest script is checked to its end instead of the time stop being what
    // gets timed.
    limits.timeLimit = 120000;
    worker.setLimits(limits);
    int problems = 0;
    // Problems add up over all runs; the report divides by runs to give the count for one run.
    connect(&worker, &TCheckWorker::problemFound, [&] { ++problems; });
    QList<qint64> checkTimes;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        worker.runToEnd(request);
        checkTimes.append(clock.elapsed());
    }

    const QString compiler =
        QStandardPaths::findExecutable(lua ? QStringLiteral("luac5.3") : QStringLiteral("python3"));
    QList<qint64> compilerTimes;
    // If no compiler is found the loop does not run, compilerTimes stays empty and the line says
    // "not installed".
    for (int run = 0; !compiler.isEmpty() && run < runs; ++run) {
        QProcess process;
        clock.start();
        process.start(compiler,
                      lua ? QStringList{"-p", file} : QStringList{"-B", "-m", "py_compile", file});
        QVERIFY(process.waitForFinished(120000));
        compilerTimes.append(clock.elapsed());
        QCOMPARE(process.exitCode(), 0);
    }
    qInfo("%-8s %6d lines %8lld bytes: check %6lld ms (%d problems), %s %s", qPrintable(language),
          lines, qint64(script.size()), median(checkTimes), problems / runs,
          lua ? "luac5.3 -p" : "py_compile",
          compilerTimes.isEmpty() ? "not installed"
                                  : qPrintable(QStringLiteral("%1 ms").arg(median(compilerTimes))));
}

QTEST_GUILESS_MAIN(BenchCheck)
#include "bench_check.moc"
