#include "support/scriptedanswerer.h"
#include "updatefixture.h"
#include "updater/updateaddresses.h"
#include "updater/updateprocedure.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>
#include <functional>

// What a test case does to the service or the settings before the check.
using TServiceChange = std::function<void(TUpdateFixture &, TUpdaterSetup &)>;
// Registers the std::function so it can be a QtTest column, letting refusedList rows carry code
// that alters the service or the setup.
Q_DECLARE_METATYPE(TServiceChange)

// The update against a service on 127.0.0.1: the requests, the check, the list's signature
// and limits, the downloads and their checks.
class TestUpdateProcedure : public QObject
{
    Q_OBJECT
private slots:
    void requestsCarryTheirQueryAndHeaders();
    void checkFailure_data();
    void checkFailure();
    void refusedList_data();
    void refusedList();
    void downloadsAndLabels();
    void failedFile_data();
    void failedFile();
};

namespace
{

// Only requestsCarryTheirQueryAndHeaders installs this clock, so only there can the exact
// avoid_cashe value be predicted.
const QDateTime fixedNow(QDate(2017, 9, 10), QTime(12, 5, 30));
// Every message shown for a failed check begins with this text, and the reason follows "Error: ".
const QString checkFailed = QStringLiteral("Ooops! Cannot check for new version.\r\rError: ");
// Well above what these tests use: an answer that is read whole would show.
constexpr qint64 memoryMarginKiB = 64 * 1024;

} // namespace

void TestUpdateProcedure::requestsCarryTheirQueryAndHeaders()
{
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old");
    fixture.list("lua.cmds", "new commands\n");
    TUpdaterSetup setup = fixture.setup();
    // The avoid_cashe value must be encoded with the setup's code page, so the expected target
    // below is computed with 1252 too.
    setup.ansiCodePage = 1252;
    TUpdateProcedure procedure(setup);
    procedure.setClock([] { return fixedNow; });
    QVERIFY(procedure.check());
    QVERIFY(procedure.downloadAll());

    // The server records requests in arrival order: the check first, then its signature, then the
    // single download.
    const TTestHttpServer::Request check = fixture.server.requests.at(0);
    const QUrl checkUrl(QString::fromLatin1(check.target));
    QCOMPARE(checkUrl.path(), QStringLiteral("/cgi-bin/su.cgi"));
    // The target holds only path and query; the service's host and port are not part of it.
    QCOMPARE(QString::fromLatin1(check.target),
             "/cgi-bin/su.cgi?action=files&software=Zarvex&ver=0.78_170910&avoid_cashe=" +
                 avoidCasheValue(fixedNow, 1252));
    // The signature is asked beside the list, with the same query.
    const TTestHttpServer::Request signature = fixture.server.requests.at(1);
    // The signature request differs from the check only by ".sig" inserted before the query.
    QCOMPARE(
        QString::fromLatin1(signature.target),
        QString::fromLatin1(check.target)
            .replace(QStringLiteral("/cgi-bin/su.cgi?"), QStringLiteral("/cgi-bin/su.cgi.sig?")));
    const TTestHttpServer::Request download = fixture.server.requests.at(2);
    QCOMPARE(QString::fromLatin1(download.target),
             "/files/lua.cmds?avoid_cashe=" + avoidCasheValue(fixedNow, 1252));
    // All three requests carry the same fixed browser-like headers, looked up by lowercase name.
    for (const TTestHttpServer::Request &request : {check, signature, download}) {
        QCOMPARE(request.headers.value("user-agent"),
                 QByteArray("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2; WOW64; "
                            "Trident/6.0)"));
        QCOMPARE(request.headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(request.headers.value("accept-language"), QByteArray("en-US,en;q=0.7,bg;q=0.3"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("text/html"));
    }
    // A successful check and download show no message.
    QVERIFY(answerer.shown.isEmpty());
}

void TestUpdateProcedure::checkFailure_data()
{
    QTest::addColumn<QString>("address"); // SERVER stands for the test service
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer"); // signed
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("message"); // the start of the message; empty: none
    const QByteArray upToDate = "No new version.\r\n";
    // A service error stays quiet at start-up but is reported when the user asked.
    QTest::newRow("service error, at start-up") << "SERVER" << 500 << upToDate << true << "";
    QTest::newRow("service error, asked for")
        << "SERVER" << 500 << upToDate << false << checkFailed;
    QTest::newRow("nobody listening, at start-up")
        << "http://127.0.0.1:1/su.cgi" << 200 << upToDate << true << "";
    // Plain HTTP to another host is refused before any request is made, and it is reported even in
    // silent mode.
    QTest::newRow("plain HTTP elsewhere: told even at start-up")
        << "http://updates.invalid/su.cgi" << 200 << upToDate << true
        << checkFailed + "The update address must use HTTPS";
    // A list path outside the program folder is reported even at start-up, with its own message
    // rather than the checkFailed prefix.
    QTest::newRow("a path outside the program folder")
        << "SERVER" << 200 << QByteArray(">lua.cmds\thttp://h/a\r\n>../zarvex.sh\thttp://h/b\r\n")
        << true
        << "Ooops. The update list names \"../zarvex.sh\", which is not a file inside the "
           "program folder. The procedure will be canceled.";
    QTest::newRow("a name that displays reversed")
        << "SERVER" << 200 << QByteArray(">lua.cmds\thttp://h/a\r\n>\u202Etxt.exe\thttp://h/b\r\n")
        << true
        << "Ooops. The update list names \"\u202Etxt.exe\", which is not a file inside the "
           "program folder. The procedure will be canceled.";
    // Being up to date makes check() return false without a message.
    QTest::newRow("up to date") << "SERVER" << 200 << upToDate << false << "";
    // A redirect to the same local service is followed.
    QTest::newRow("redirected on this machine") << "SERVER" << 302 << upToDate << false << "";
    QTest::newRow("redirected to plain HTTP elsewhere")
        << "SERVER" << 302 << upToDate << false
        << checkFailed + "Redirected to an address that is not allowed: "
                         "http://updates.invalid/su.cgi";
}

void TestUpdateProcedure::checkFailure()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);
    QFETCH(QString, message);
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old");
    TTestHttpServer::Response response;
    response.status = status;
    response.body = answer;
    // For redirect rows the data tag chooses the target: another path on the local service, or
    // plain HTTP elsewhere. The local target serves the same up-to-date answer.
    if (status == 302) {
        response.location = QTest::currentDataTag() == QByteArray("redirected on this machine")
                                ? fixture.server.url("/moved/su.cgi").toUtf8()
                                : "http://updates.invalid/su.cgi";
        fixture.server.respond("/moved/su.cgi", answer);
    }
    fixture.answer(response);
    TUpdaterSetup setup = fixture.setup();
    // "SERVER" keeps the fixture's own update address; any other value replaces it.
    if (address != QLatin1String("SERVER"))
        setup.updateURL = address;
    TUpdateProcedure procedure(setup);
    procedure.silent_mode = silent;
    // check() returns false in every row, including the up-to-date one, because there is nothing
    // to fetch.
    QVERIFY(!procedure.check());
    // Even in the outside-path row, where lua.cmds itself was valid, no file stays listed.
    QCOMPARE(procedure.files().count(), 0);
    if (message.isEmpty()) {
        QCOMPARE(answerer.texts(), QStringList());
    } else {
        QCOMPARE(answerer.shown.size(), 1);
        QVERIFY2(answerer.shown.first().text.startsWith(message),
                 qPrintable(answerer.shown.first().text));
    }
    // Rows naming the invalid host must not have reached the local service at all.
    if (address.startsWith(QLatin1String("http://updates")))
        QCOMPARE(fixture.server.requests.size(), 0);
    // The redirect on this machine must have been followed exactly once.
    if (QTest::currentDataTag() == QByteArray("redirected on this machine"))
        QCOMPARE(fixture.server.requestsFor("/moved/su.cgi").size(), 1);
}

void TestUpdateProcedure::refusedList_data()
{
    QTest::addColumn<TServiceChange>("change");
    QTest::addColumn<int>("deadline"); // for the list and its signature together, in ms
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("reason"); // what the status and any message say
    QTest::addColumn<bool>("asked");     // whether the service was asked at all
    // The normal deadline for rows that do not test timing.
    const int usual = TUpdateProcedure::answerDeadline;
    // Far longer than the deadline it meets: a byte every 200 ms.
    const int slow = 2000;
    // Builds a response that sends its body slowly, so a complete answer takes longer than the
    // row's deadline.
    auto trickle = [](const QByteArray &body) {
        TTestHttpServer::Response response;
        response.body = body;
        response.trickleMs = 200;
        return response;
    };

    // A missing or malformed public key refuses the update before any request, so these rows have
    // asked set to false.
    QTest::newRow("no public key") << TServiceChange([](TUpdateFixture &, TUpdaterSetup &setup) {
        setup.updatePublicKey.clear();
    }) << usual << false << "no public key is set (UpdatePublicKey in the section Main)"
                                   << false;
    QTest::newRow("a public key that is none")
        << TServiceChange([](TUpdateFixture &, TUpdaterSetup &setup) {
               setup.updatePublicKey = QStringLiteral("bm90IGEga2V5"); // "not a key"
           })
        << usual << false << "UpdatePublicKey is not the Base64 of a 32-byte Ed25519 public key"
        << false;
    // A 404 for the signature makes the list count as unsigned. The reason text then continues
    // with the fetch error.
    QTest::newRow("unsigned") << TServiceChange([](TUpdateFixture &fixture, TUpdaterSetup &) {
        TTestHttpServer::Response missing;
        missing.status = 404;
        fixture.server.respond(TUpdateFixture::signaturePath(), missing);
    }) << usual << false
                              << "The update list is not signed: " << true;
    QTest::newRow("unsigned, at start-up")
        << TServiceChange([](TUpdateFixture &fixture, TUpdaterSetup &) {
               TTestHttpServer::Response missing;
               missing.status = 404;
               fixture.server.respond(TUpdateFixture::signaturePath(), missing);
           })
        << usual << true << "The update list is not signed: " << true;
    // A fresh TUpdateSigner signs with a key other than fixture.signer's, so the signature does
    // not match.
    QTest::newRow("signed by another key")
        << TServiceChange([](TUpdateFixture &fixture, TUpdaterSetup &) {
               fixture.server.respond(TUpdateFixture::signaturePath(),
                                      TUpdateSigner().sign(fixture.listed()));
           })
        << usual << false << "The signature of the update list does not match it" << true;
    // The list body is altered after its signature was made, so the check must fail on the
    // signature alone.
    QTest::newRow("a digest changed after signing")
        << TServiceChange([](TUpdateFixture &fixture, TUpdaterSetup &) {
               fixture.server.respond(
                   TUpdateFixture::listPath(),
                   fixture.listed().replace(TUpdateFixture::sha256("new commands\n").toLatin1(),
                                            TUpdateFixture::sha256("evil\n").toLatin1()));
           })
        << usual << false << "The signature of the update list does not match it" << true;
    // The body is repeated up to 1 << 30 bytes, but reading must stop past 1048576 bytes. The
    // memory check in refusedList confirms the answer is never held whole.
    QTest::newRow("a list of 1 GB") << TServiceChange([](TUpdateFixture &fixture, TUpdaterSetup &) {
        TTestHttpServer::Response huge;
        huge.body = ">lua.cmds\thttp://h/lua.cmds\r\n";
        huge.repeatedSize = qint64(1) << 30;
        fixture.answer(huge);
    }) << usual << false << "The answer is longer than 1048576 bytes"
                                    << true;
    QTest::newRow("10001 files") << TServiceChange([](TUpdateFixture &fixture, TUpdaterSetup &) {
        QString answer;
        // The loop runs from 0 through maxUpdateEntries inclusive, one entry more than allowed.
        for (int i = 0; i <= maxUpdateEntries; ++i)
            answer += QStringLiteral(">f%1.lua\thttp://h/f\r\n").arg(i);
        fixture.answer(answer);
    }) << usual << false << "The update list names more than 10000 files"
                                 << true;
    QTest::newRow("a list trickling in, at start-up")
        << TServiceChange([trickle](TUpdateFixture &fixture, TUpdaterSetup &) {
               fixture.answer(trickle(fixture.listed()));
           })
        << slow << true << "No complete answer in time" << true;
    QTest::newRow("a list trickling in, asked for")
        << TServiceChange([trickle](TUpdateFixture &fixture, TUpdaterSetup &) {
               fixture.answer(trickle(fixture.listed()));
           })
        << slow << false << "No complete answer in time" << true;
    // The list arrives quickly, but the signature trickles past the deadline shared by both.
    QTest::newRow("a signature trickling in")
        << TServiceChange([trickle](TUpdateFixture &fixture, TUpdaterSetup &) {
               fixture.server.respond(TUpdateFixture::signaturePath(),
                                      trickle(fixture.signer.sign(fixture.listed())));
           })
        << slow << false << "The update list is not signed: No complete answer in time" << true;
}

void TestUpdateProcedure::refusedList()
{
    QFETCH(TServiceChange, change);
    QFETCH(int, deadline);
    QFETCH(bool, silent);
    QFETCH(QString, reason);
    QFETCH(bool, asked);
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old");
    fixture.list("lua.cmds", "new commands\n");
    TUpdaterSetup setup = fixture.setup();
    // Applied after the list and setup are prepared and before the procedure is built, so the
    // change overrides the fixture's defaults.
    change(fixture, setup);
    TUpdateProcedure procedure(setup);
    procedure.silent_mode = silent;
    // Only the check deadline varies by row; the download silence keeps its default.
    procedure.setTimeouts(deadline, TUpdateProcedure::downloadSilence);
    QSignalSpy status(&procedure, &TUpdateProcedure::statusChanged);
    const qint64 memoryBefore = peakMemoryKiB();

    QVERIFY(!procedure.check());
    // Nothing listed, nothing downloaded, nothing written.
    QCOMPARE(procedure.files().count(), 0);
    // The last status text carries the reason even in silent mode, where no message is shown.
    QVERIFY2(status.last().first().toString().contains(reason),
             qPrintable(status.last().first().toString()));
    if (silent) {
        QCOMPARE(answerer.texts(), QStringList());
    } else {
        QCOMPARE(answerer.shown.size(), 1);
        const QString shown = answerer.shown.first().text;
        QVERIFY2(shown.startsWith(checkFailed) && shown.contains(reason), qPrintable(shown));
    }
    // Rows refused for the key must not have sent a check request.
    QCOMPARE(fixture.checkRequests(), asked ? 1 : 0);
    // A refused list must not lead to any download, ".new" file or extra file in or beside the
    // program folder.
    QCOMPARE(fixture.server.requestsFor("/files/lua.cmds").size(), 0);
    QVERIFY(!QFileInfo::exists(fixture.path("lua.cmds.new")));
    QCOMPARE(QDir(fixture.programFolder()).entryList(QDir::Files), QStringList{"lua.cmds"});
    QCOMPARE(fixture.besideProgramFolder(), QStringList());
    QVERIFY(peakMemoryKiB() - memoryBefore < memoryMarginKiB);
}

void TestUpdateProcedure::downloadsAndLabels()
{
    TScriptedAnswerer answerer;
    TUpdateFixture fixture;
    fixture.install("lua.cmds", "old commands");
    fixture.install("python.cmds", "old python commands");
    // 200000 bytes, large enough that the download arrives in several reads rather than one.
    const QByteArray big(200000, 'x');
    fixture.list("lua.cmds", big);
    fixture.list("python.cmds", "new python commands\n");
    fixture.list("examples/new/blink.lua", "print('blink')\n");
    // A download may be redirected.
    TTestHttpServer::Response moved;
    moved.status = 302;
    moved.location = fixture.server.url("/mirror/python.cmds").toUtf8();
    // The python.cmds download is redirected to another path on the same service and must still
    // succeed.
    fixture.server.respond("/files/python.cmds", moved);
    fixture.server.respond("/mirror/python.cmds", "new python commands\n");
    TUpdateProcedure procedure(fixture.setup());
    QVERIFY(procedure.check());
    QCOMPARE(procedure.files().fileList,
             (QStringList{"lua.cmds - different date", "python.cmds - different date",
                          "examples/new/blink.lua - missing file"}));
    // The spies are made after check(), so they record only the download signals.
    QSignalSpy started(&procedure, &TUpdateProcedure::progressStarted);
    QSignalSpy progress(&procedure, &TUpdateProcedure::progressChanged);
    // The folder of the new file does not exist yet; downloadAll() must create it.
    QVERIFY(!QFileInfo::exists(fixture.path("examples/new")));
    QVERIFY(procedure.downloadAll());

    QVERIFY(QFileInfo(fixture.path("examples/new")).isDir());
    QCOMPARE(readFileBytes(fixture.path("lua.cmds.new")), big);
    QCOMPARE(readFileBytes(fixture.path("python.cmds.new")), QByteArray("new python commands\n"));
    QCOMPARE(readFileBytes(fixture.path("examples/new/blink.lua.new")),
             QByteArray("print('blink')\n"));
    // Nothing is replaced before the install.
    QCOMPARE(readFileBytes(fixture.path("lua.cmds")), QByteArray("old commands"));
    // One progressStarted per listed file.
    QCOMPARE(started.size(), 3);
    QCOMPARE(started.first().first().toLongLong(), big.size() + 1);
    // "print('blink')\n" is 15 bytes.
    QCOMPARE(progress.last().first().toLongLong(), 15); // the last file's bytes
    const QString batFile = procedure.script().batFile;
    // The script opens with a label block for the first file. The second file's block starts right
    // after the first one ends.
    QVERIFY(batFile.startsWith(QStringLiteral(": lbl11\n")));
    QVERIFY(batFile.contains(QStringLiteral("\n: lbl11end\n: lbl12\n")));
    // The last file's move comes after the lbl12end label and just before ": end". Both paths are
    // in single quotes, and "--" stops them being read as options.
    QVERIFY(batFile.endsWith(QStringLiteral("\n: lbl12end\nmv -f -- '") +
                             fixture.path("examples/new/blink.lua.new") + "' '" +
                             fixture.path("examples/new/blink.lua") + "'\n: end\n"));
    // The outside installer's instructions name the last file.
    QCOMPARE(readFileBytes(fixture.path("update.$$$")),
             ("ren|" + fixture.path("examples/new/blink.lua.new") + "|blink.lua\ndel|" +
              fixture.path("REMOVEME.sh") + "|silent\nrun|" + fixture.path("zarvex") + "\n")
                 .toUtf8());
    // Reports that files were fetched for installing.
    QVERIFY(procedure.sometingUpdated());
    QVERIFY(answerer.shown.isEmpty());
}

void TestUpdateProcedure::failedFile_data()
{
    QTest::addColumn<QString>("fault");
    // Rows marked shownAsError fail a check made after the download and are shown as errors.
    // Download failures are shown as information.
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
    // 13 is the length of "print('new')\n", the size listed for init.lua, so the endless body is
    // cut off past that size.
    QTest::newRow("a body without end")
        << "endless" << cannotDownload + "The answer is longer than 13 bytes\""
        << "cannot be downloaded" << false;
    QTest::newRow("not an HTTP address")
        << "file" << cannotDownload + "The download address must use HTTPS"
        << "cannot be downloaded" << false;
    QTest::newRow("plain HTTP elsewhere")
        << "plain" << cannotDownload + "The download address must use HTTPS"
        << "cannot be downloaded" << false;
    QTest::newRow("redirected to plain HTTP elsewhere")
        << "redirect"
        << cannotDownload + "Redirected to an address that is not allowed: http://updates.invalid/"
        << "cannot be downloaded" << false;
    // The ".new" file is removed while being written, so the later check finds it missing.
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
    // The nodigest and nosize rows list init.lua with an empty field, which cancels the update
    // before anything is fetched.
    QTest::newRow("no digest")
        << "nodigest"
        << "Ooops. The file \"%1\" has no SHA-256 digest in the update list. The procedure will "
           "be canceled."
        << "" << true;
    QTest::newRow("no size") << "nosize"
                             << "Ooops. The file \"%1\" has no size in the update list. The "
                                "procedure will be canceled."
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
    else if (fault == QLatin1String("nosize"))
        fixture.list("init.lua", content, QLatin1String(""));
    else if (fault == QLatin1String("size"))
        fixture.list("init.lua", content, QStringLiteral("99"));
    else if (fault == QLatin1String("file") || fault == QLatin1String("plain"))
        fixture.answer(QStringLiteral(">lua.cmds\t") + fixture.server.url("/files/lua.cmds") +
                       "\t20170910120000\t13\t" + TUpdateFixture::sha256("new commands\n") +
                       "\r\n>init.lua\t" +
                       (fault == QLatin1String("file") ? "file:///etc/hostname"
                                                       : "http://updates.invalid/init.lua") +
                       "\t20170910120000\t13\t" + TUpdateFixture::sha256(content) + "\r\n");
    else
        fixture.list("init.lua", content);
    // A single response for init.lua, altered according to the fault. For nodigest, nosize, size
    // and digest it serves the right content unchanged.
    TTestHttpServer::Response response;
    response.body = content;
    if (fault == QLatin1String("404")) {
        response.status = 404;
    } else if (fault == QLatin1String("cut")) {
        // Closes the connection after 4 bytes.
        response.closeAfter = 4;
    } else if (fault == QLatin1String("silent")) {
        // Sends nothing, so the 500 ms download silence set below ends the download.
        response.silent = true;
    } else if (fault == QLatin1String("endless")) {
        response.repeatedSize = TTestHttpServer::endlessBody;
    } else if (fault == QLatin1String("redirect")) {
        response.status = 302;
        response.location = "http://updates.invalid/init.lua";
    } else if (fault == QLatin1String("vanish")) {
        // Something removes the file while it is being written.
        response.onRequest = [&] { QFile::remove(failing + QStringLiteral(".new")); };
    }
    fixture.server.respond("/files/init.lua", response);
    TUpdateProcedure procedure(fixture.setup());
    // A short download silence so the silent row ends quickly; the check deadline is left at its
    // default.
    procedure.setTimeouts(TUpdateProcedure::answerDeadline, 500);
    // The list itself is valid, so every fault shows up only during downloadAll().
    QVERIFY(procedure.check());
    // Measured after the check, so only the downloads count toward the margin.
    const qint64 memoryBefore = peakMemoryKiB();
    QVERIFY(!procedure.downloadAll());

    QCOMPARE(answerer.shown.size(), 1);
    const QString shown = answerer.shown.first().text;
    QVERIFY2(shown.startsWith(message.arg(failing)) && shown.contains(detail), qPrintable(shown));
    QCOMPARE(answerer.shown.first().kind,
             shownAsError ? TMsgDlgType::Error : TMsgDlgType::Information);
    // Nothing replaced, nothing refused left beside the program, no install prepared.
    QCOMPARE(readFileBytes(fixture.path("lua.cmds")), QByteArray("old commands"));
    QCOMPARE(readFileBytes(failing), QByteArray("print('old')"));
    // A failed download must also remove its own partial ".new" file.
    QVERIFY(!QFileInfo::exists(failing + QStringLiteral(".new")));
    QVERIFY(!QFileInfo::exists(fixture.path("REMOVEME.sh")));
    QCOMPARE(fixture.besideProgramFolder(), QStringList());
    QVERIFY(peakMemoryKiB() - memoryBefore < memoryMarginKiB);
    // Without its size or digest the update fetches nothing; otherwise the file before stays
    // fetched.
    const bool fetchedNothing =
        fault == QLatin1String("nodigest") || fault == QLatin1String("nosize");
    // In the other rows lua.cmds, listed before init.lua, was downloaded before the failure and
    // its ".new" file stays.
    QCOMPARE(QFileInfo::exists(fixture.path("lua.cmds.new")), !fetchedNothing);
}

QTEST_GUILESS_MAIN(TestUpdateProcedure)
#include "tst_updateprocedure.moc"
