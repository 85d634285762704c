#include "support/scriptedanswerer.h"
#include "updatefixture.h"
#include "updater/updateaddresses.h"
#include "updater/updateprocedure.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

// The update against a service on 127.0.0.1: the requests, the check, the downloads and
// their checks.
class TestUpdateProcedure : public QObject
{
    Q_OBJECT
private slots:
    void requestsCarryTheirQueryAndHeaders();
    void checkFailure_data();
    void checkFailure();
    void downloadsAndLabels();
    void failedFile_data();
    void failedFile();
};

namespace
{

const QDateTime fixedNow(QDate(2017, 9, 10), QTime(12, 5, 30));

} // namespace

void TestUpdateProcedure::requestsCarryTheirQueryAndHeaders()
{
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old");
    fixture.list("lua.cmds", "new commands\n");
    TUpdaterSetup setup = fixture.setup();
    setup.ansiCodePage = 1252;
    TUpdateProcedure procedure(setup);
    procedure.setClock([] { return fixedNow; });
    QVERIFY(procedure.check());
    QVERIFY(procedure.downloadAll());

    const TTestHttpServer::Request check = fixture.server.requests.at(0);
    const QUrl checkUrl(QString::fromLatin1(check.target));
    QCOMPARE(checkUrl.path(), QStringLiteral("/cgi-bin/su.cgi"));
    QCOMPARE(QString::fromLatin1(check.target),
             "/cgi-bin/su.cgi?action=files&software=Zarvex&ver=0.78_170910&avoid_cashe=" +
                 avoidCasheValue(fixedNow, 1252));
    const TTestHttpServer::Request download = fixture.server.requests.at(1);
    QCOMPARE(QString::fromLatin1(download.target),
             "/files/lua.cmds?avoid_cashe=" + avoidCasheValue(fixedNow, 1252));
    for (const TTestHttpServer::Request &request : {check, download}) {
        QCOMPARE(request.headers.value("user-agent"),
                 QByteArray("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; "
                            "Trident/6.0)"));
        QCOMPARE(request.headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(request.headers.value("accept-language"), QByteArray("en-US,en;q=0.7,bg;q=0.3"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("text/html"));
    }
    QVERIFY(answerer.shown.isEmpty());
}

void TestUpdateProcedure::checkFailure_data()
{
    QTest::addColumn<QString>("address"); // SERVER stands for the test service
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("message"); // the start of the message; empty: none
    QTest::newRow("service error, at start-up") << "SERVER" << 500 << true << "";
    QTest::newRow("service error, asked for")
        << "SERVER" << 500 << false << "Ooops! Cannot check for new version.\r\rError: ";
    QTest::newRow("nobody listening, at start-up")
        << "http://127.0.0.1:1/su.cgi" << 200 << true << "";
    QTest::newRow("plain HTTP elsewhere: told even at start-up")
        << "http://updates.invalid/su.cgi" << 200 << true
        << "Ooops! Cannot check for new version.\r\rError: The update address must use HTTPS";
    QTest::newRow("a path outside the program folder")
        << "SERVER" << 200 << true
        << "Ooops. The update list names \"../zarvex.sh\", which is not a file inside the "
           "program folder. The procedure will be canceled.";
    QTest::newRow("up to date") << "SERVER" << 200 << false << "";
    QTest::newRow("redirected on this machine") << "SERVER" << 302 << false << "";
    QTest::newRow("redirected to plain HTTP elsewhere")
        << "SERVER" << 302 << false
        << "Ooops! Cannot check for new version.\r\rError: Redirected to an address that is not "
           "allowed: http://updates.invalid/su.cgi";
}

void TestUpdateProcedure::checkFailure()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(bool, silent);
    QFETCH(QString, message);
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old");
    TTestHttpServer::Response response;
    response.status = status;
    response.body = QTest::currentDataTag() == QByteArray("a path outside the program folder")
                        ? ">lua.cmds\thttp://h/a\r\n>../zarvex.sh\thttp://h/b\r\n"
                        : "No new version.\r\n";
    if (status == 302) {
        response.location = QTest::currentDataTag() == QByteArray("redirected on this machine")
                                ? fixture.server.url("/moved/su.cgi").toUtf8()
                                : "http://updates.invalid/su.cgi";
        fixture.server.respond("/moved/su.cgi", "No new version.\r\n");
    }
    fixture.server.respond("/cgi-bin/su.cgi", response);
    TUpdaterSetup setup = fixture.setup();
    if (address != QLatin1String("SERVER"))
        setup.updateURL = address;
    TUpdateProcedure procedure(setup);
    procedure.silent_mode = silent;
    QVERIFY(!procedure.check());
    QCOMPARE(procedure.files().count(), 0);
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
    } else {
        QCOMPARE(answerer.shown.size(), 1);
        QVERIFY2(answerer.shown.first().text.startsWith(message),
                 qPrintable(answerer.shown.first().text));
    }
    if (address.startsWith(QLatin1String("http://updates")))
        QCOMPARE(fixture.server.requests.size(), 0);
    if (QTest::currentDataTag() == QByteArray("redirected on this machine"))
        QCOMPARE(fixture.server.requestsFor("/moved/su.cgi").size(), 1);
}

void TestUpdateProcedure::downloadsAndLabels()
{
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old commands");
    fixture.install("python.cmds", "old python commands");
    const QByteArray big(200000, 'x');
    fixture.list("lua.cmds", big);
    fixture.list("python.cmds", "new python commands\n");
    fixture.list("examples/new/blink.lua", "print('blink')\n");
    // A download may be redirected.
    TTestHttpServer::Response moved;
    moved.status = 302;
    moved.location = fixture.server.url("/mirror/python.cmds").toUtf8();
    fixture.server.respond("/files/python.cmds", moved);
    fixture.server.respond("/mirror/python.cmds", "new python commands\n");
    TUpdateProcedure procedure(fixture.setup());
    QVERIFY(procedure.check());
    QCOMPARE(procedure.files().fileList,
             (QStringList{"lua.cmds - different date", "python.cmds - different date",
                          "examples/new/blink.lua - missing file"}));
    QSignalSpy started(&procedure, &TUpdateProcedure::progressStarted);
    QSignalSpy progress(&procedure, &TUpdateProcedure::progressChanged);
    QVERIFY(!QFileInfo::exists(fixture.path("examples/new")));
    QVERIFY(procedure.downloadAll());

    QVERIFY(QFileInfo(fixture.path("examples/new")).isDir());
    QCOMPARE(readFileBytes(fixture.path("lua.cmds.new")), big);
    QCOMPARE(readFileBytes(fixture.path("python.cmds.new")), QByteArray("new python commands\n"));
    QCOMPARE(readFileBytes(fixture.path("examples/new/blink.lua.new")),
             QByteArray("print('blink')\n"));
    // Nothing is replaced before the install.
    QCOMPARE(readFileBytes(fixture.path("lua.cmds")), QByteArray("old commands"));
    QCOMPARE(started.size(), 3);
    QCOMPARE(started.first().first().toLongLong(), big.size() + 1);
    QCOMPARE(progress.last().first().toLongLong(), 15); // the last file's bytes
    const QString batFile = procedure.script().batFile;
    QVERIFY(batFile.startsWith(QStringLiteral(": lbl11\n")));
    QVERIFY(batFile.contains(QStringLiteral("\n: lbl11end\n: lbl12\n")));
    QVERIFY(batFile.endsWith(QStringLiteral("\n: lbl12end\nmv -f -- '") +
                             fixture.path("examples/new/blink.lua.new") + "' '" +
                             fixture.path("examples/new/blink.lua") + "'\n: end\n"));
    // The outside installer's instructions name the last file.
    QCOMPARE(readFileBytes(fixture.path("update.$$$")),
             ("ren|" + fixture.path("examples/new/blink.lua.new") + "|blink.lua\ndel|" +
              fixture.path("REMOVEME.sh") + "|silent\nrun|" + fixture.path("zarvex") + "\n")
                 .toUtf8());
    QVERIFY(procedure.sometingUpdated());
    QVERIFY(answerer.shown.isEmpty());
}

void TestUpdateProcedure::failedFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // how it starts; %1: the failing file's local path
    QTest::addColumn<QString>("detail");  // what it also says
    QTest::addColumn<bool>("shownAsError");
    const QString cannotDownload = QStringLiteral("Ooops. The file \"%1; ");
    QTest::newRow("download fails") << "404" << cannotDownload
                                    << "server replied: Not Found\" cannot be downloaded. The "
                                       "procedure will be canceled."
                                    << false;
    QTest::newRow("connection lost") << "cut" << cannotDownload << "cannot be downloaded" << false;
    QTest::newRow("server falls silent") << "silent" << cannotDownload + "Read timed out\""
                                         << "cannot be downloaded" << false;
    QTest::newRow("not an HTTP address")
        << "file" << cannotDownload + "Only HTTP and HTTPS addresses are downloaded\""
        << "cannot be downloaded" << false;
    QTest::newRow("missing .new") << "vanish"
                                  << "Ooops. The file \"%1\" is missing."
                                  << "" << true;
    QTest::newRow("wrong size")
        << "size"
        << "Ooops. The file size of \"%1\" is different than the distribution file size."
        << "" << true;
    QTest::newRow("wrong digest")
        << "digest"
        << "Ooops. The SHA-256 digest of \"%1\" is different than the distribution file digest."
        << "" << true;
    QTest::newRow("no digest")
        << "nodigest"
        << "Ooops. The file \"%1\" has no SHA-256 digest in the update list. The procedure will "
           "be canceled."
        << "" << true;
}

void TestUpdateProcedure::failedFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(bool, shownAsError);
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old commands");
    fixture.install("init.lua", "print('old')");
    fixture.list("lua.cmds", "new commands\n");
    const QByteArray content = "print('new')\n";
    const QString failing = fixture.path("init.lua");
    if (fault == QLatin1String("nodigest"))
        fixture.list("init.lua", content, QString(), QLatin1String(""));
    else if (fault == QLatin1String("digest"))
        fixture.list("init.lua", content, QString(), TUpdateFixture::sha256("other"));
    else if (fault == QLatin1String("size"))
        fixture.list("init.lua", content, QStringLiteral("99"));
    else if (fault == QLatin1String("file"))
        fixture.answer(QStringLiteral(">lua.cmds\t") + fixture.server.url("/files/lua.cmds") +
                       "\t20170910120000\t13\t" + TUpdateFixture::sha256("new commands\n") +
                       "\r\n>init.lua\tfile:///etc/hostname\t20170910120000\t1\t" +
                       QString(64, QLatin1Char('0')) + "\r\n");
    else
        fixture.list("init.lua", content);
    TTestHttpServer::Response response;
    response.body = content;
    if (fault == QLatin1String("404")) {
        response.status = 404;
    } else if (fault == QLatin1String("cut")) {
        response.closeAfter = 4;
    } else if (fault == QLatin1String("silent")) {
        response.silent = true;
    } else if (fault == QLatin1String("vanish")) {
        // Something removes the file while it is being written.
        response.onRequest = [&] { QFile::remove(failing + QStringLiteral(".new")); };
    }
    fixture.server.respond("/files/init.lua", response);
    TUpdateProcedure procedure(fixture.setup());
    procedure.client().setTimeouts(5000, 500);
    QVERIFY(procedure.check());
    QVERIFY(!procedure.downloadAll());

    QCOMPARE(answerer.shown.size(), 1);
    const QString shown = answerer.shown.first().text;
    QVERIFY2(shown.startsWith(message.arg(failing)) && shown.contains(detail), qPrintable(shown));
    QCOMPARE(answerer.shown.first().kind,
             shownAsError ? TMsgDlgType::Error : TMsgDlgType::Information);
    // Nothing replaced, nothing refused left beside the program, no install prepared.
    QCOMPARE(readFileBytes(fixture.path("lua.cmds")), QByteArray("old commands"));
    QCOMPARE(readFileBytes(failing), QByteArray("print('old')"));
    QVERIFY(!QFileInfo::exists(failing + QStringLiteral(".new")));
    QVERIFY(!QFileInfo::exists(fixture.path("REMOVEME.sh")));
    // Without its digest the update fetches nothing; otherwise the file before stays fetched.
    QCOMPARE(QFileInfo::exists(fixture.path("lua.cmds.new")), fault != QLatin1String("nodigest"));
}

QTEST_GUILESS_MAIN(TestUpdateProcedure)
#include "tst_updateprocedure.moc"
