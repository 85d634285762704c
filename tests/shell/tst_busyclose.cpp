#include "device/esplanguage.h"
#include "device/serialcommunication.h"
#include "dialects/myesplanguage.h"
#include "support/listedport.h"
#include "support/scriptedanswerer.h"
#include "support/startedmainform.h"
#include "support/virtualboard.h"

#include <QtTest>
#include <functional>

// Closing the window or switching the firmware while a device operation waits for a paced
// board: the operation's waits let events run, so nothing it uses may be freed before it
// returns. Also run under valgrind (tst_busyclose_memcheck).
class TestBusyClose : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("ZARVEX_PORTS_ONLY", "1"); }
    void cleanup();
    void closingDuringAnUploadEndsItThenCloses();
    void firmwareSwitchWaitsForTheRunningUpload();

private:
    // Starts the window connected to a paced NodeMCU board, its files list loaded.
    bool start();
    QString makeFile(int size);
    // Runs action once, about delayMs into the upload of path; the upload's result.
    bool uploadWith(const QString &path, int delayMs, const std::function<void()> &action);

    std::unique_ptr<TVirtualBoard> fBoard;
    std::unique_ptr<TListedPort> fListed;
    std::unique_ptr<TTestFolders> fFolders;
    std::unique_ptr<TStartedMainForm> fForm;
};

void TestBusyClose::cleanup()
{
    TScriptedAnswerer answerer;
    fForm.reset();
    fFolders.reset();
    fListed.reset();
    fBoard.reset();
}

bool TestBusyClose::start()
{
    fBoard =
        std::make_unique<TVirtualBoard>(TVirtualBoard::NodeMCU, QStringList{"--baud", "115200"});
    if (!fBoard->isReady())
        return false;
    fListed = std::make_unique<TListedPort>(fBoard->portPath());
    fFolders = std::make_unique<TTestFolders>();
    fForm = std::make_unique<TStartedMainForm>(
        *fFolders, "[Main]\nAutoConnectOnPortApear=1\ncurrentESPLanguage=1\n");
    // Generous times, and no need for the recognition to succeed: the cases also run under
    // valgrind, where the board's first answers may come after the watchdog's second.
    if (!fForm->waitStarted(60000) || !fForm->waitForLogStarting("Connected [", 60000))
        return false;
    const auto quiet = [] { return !sendInProgress; };
    if (!QTest::qWaitFor(quiet, 60000))
        return false;
    QTest::qWait(2000); // the files list follows the recognition
    return QTest::qWaitFor(quiet, 60000);
}

QString TestBusyClose::makeFile(int size)
{
    QByteArray text;
    for (int line = 0; text.size() < size; ++line)
        text += "print('line " + QByteArray::number(line) + " of a file that takes a while')\n";
    const QString path = fFolders->root() + "/big.lua";
    writeTextFile(path, text);
    return path;
}

bool TestBusyClose::uploadWith(const QString &path, int delayMs,
                               const std::function<void()> &action)
{
    QTimer::singleShot(delayMs, fForm->get(), action);
    return (*fForm)->uploadFileToESP(path, std::nullopt, true, false);
}

void TestBusyClose::closingDuringAnUploadEndsItThenCloses()
{
    QVERIFY2(start(), qPrintable(fForm ? fForm->log().join('\n') : fBoard->error()));
    TScriptedAnswerer answerer;
    bool closedAtOnce = true;
    bool busyWhenAsked = false;
    const bool uploaded = uploadWith(makeFile(60000), 800, [&] {
        busyWhenAsked = sendInProgress;
        closedAtOnce = (*fForm)->close();
    });
    QVERIFY(busyWhenAsked);
    QVERIFY(!closedAtOnce);
    // The waits were cancelled: the upload failed and said so; the window closes afterwards.
    QVERIFY(!uploaded);
    // The message names the file, then why (the line the board did not answer).
    QVERIFY2(answerer.texts().join('\n').startsWith("Cannot upload file \"big.lua\"."),
             qPrintable(answerer.texts().join('\n')));
    QVERIFY(QTest::qWaitFor([&] { return !(*fForm)->isVisible(); }, 5000));
    QCOMPARE((*fForm)->serialCommunication(), nullptr);
    QCOMPARE((*fForm)->currentESPLanguage(), nullptr);
}

void TestBusyClose::firmwareSwitchWaitsForTheRunningUpload()
{
    QVERIFY2(start(), qPrintable(fForm ? fForm->log().join('\n') : fBoard->error()));
    TScriptedAnswerer answerer;
    const QString path = makeFile(20000);
    TESPLanguage during = lngNone;
    const bool uploaded = uploadWith(path, 500, [&] {
        (*fForm)->doSelectESPLanguage(lngPython);
        during = (*fForm)->currentESPLanguage()->language;
    });
    QCOMPARE(during, lngLua);
    QVERIFY2(uploaded, qPrintable(answerer.texts().join('\n')));
    QCOMPARE(readFileBytes(fBoard->flashFolder() + "/big.lua"), readFileBytes(path));
    QVERIFY(QTest::qWaitFor([&] { return (*fForm)->currentESPLanguage()->language == lngPython; },
                            5000));
    QVERIFY((*fForm)->close());
}

QTEST_MAIN(TestBusyClose)
#include "tst_busyclose.moc"
