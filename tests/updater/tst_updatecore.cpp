/*
 * Tests the updater's helpers that need no service, using a temporary folder. It covers parsing
 * the service's answer into entries, deciding why a local file needs an update, and building the
 * parallel lists of files to fetch. It also covers keeping listed paths inside the program folder,
 * percent-encoding text in a code page, building the check, change-list, download and signature
 * addresses, and deciding which update addresses are accepted. Each slot with a _data partner runs
 * once per table row. All file slots share fRoot, so files and links made by one row remain for
 * later rows and later slots.
 */
#include "support/testfolders.h"
#include "updater/updateaddresses.h"
#include "updater/updateentry.h"
#include "updater/updatelist.h"
#include "updater/updatepaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The updater's answer parsing, file comparison, path checks and addresses.
class TestUpdateCore : public QObject
{
    Q_OBJECT
private slots:
    void parseAnswer_data();
    void parseAnswer();
    void answerListsAtMostTenThousandFiles_data();
    void answerListsAtMostTenThousandFiles();
    void reason_data();
    void reason();
    void listShowsPathsAndReasons();
    void listRefusesTheWholeAnswerForAPathOutside();
    void localPath_data();
    void localPath();
    void urlEncoding_data();
    void urlEncoding();
    void avoidCasheIsTheEncodedLocalTime();
    void addresses_data();
    void addresses();
    void trustedUpdateAddress_data();
    void trustedUpdateAddress();

private:
    // Removed with the test object. folder() is the program folder the updater works in, and
    // outside() is a sibling folder that links can point into, so a path leaving folder() reaches
    // something that exists.
    QTemporaryDir fRoot;
    QString folder() const { return fRoot.path() + QStringLiteral("/program/"); }
    QString outside() const { return fRoot.path() + QStringLiteral("/outside/"); }
    void makeFile(const QString &path, const QByteArray &content, const QString &stamp);
};

// Creates the parent folders, writes the content, then sets the modification time from a
// yyyyMMddhhmmss stamp so reasons compare against a fixed date. For example, "20170910120000"
// becomes 2017-09-10 12:00:00 local time.
void TestUpdateCore::makeFile(const QString &path, const QByteArray &content, const QString &stamp)
{
    QDir().mkpath(QFileInfo(path).path());
    writeTextFile(path, content);
    QFile file(path);
    // setFileTime works only on an open file, so the file is reopened after writeTextFile has
    // closed it.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::fromString(stamp, QStringLiteral("yyyyMMddhhmmss")),
                             QFileDevice::FileModificationTime));
}

void TestUpdateCore::parseAnswer_data()
{
    QTest::addColumn<QString>("answer");
    // A field the line lacks shows as an empty slot between bars, for example "a|u1|||" for a line
    // with only path and address.
    QTest::addColumn<QStringList>("entries"); // fields joined by "|"
    QTest::newRow("CR LF lines, five fields")
        << QStringLiteral(">lua.cmds\thttp://h/lua.cmds\t20170910120000\t12\tab12\r\n"
                          ">help/x.md\thttp://h/x.md\t20170911000000\t7\tcd34\r\n")
        << QStringList{"lua.cmds|http://h/lua.cmds|20170910120000|12|ab12",
                       "help/x.md|http://h/x.md|20170911000000|7|cd34"};
    // Mixes a CR LF ending, a bare LF and a final line with no ending; all three still yield
    // entries.
    QTest::newRow("LF lines") << QStringLiteral(">a\tu1\r\n>b\tu2\n>c\tu3")
                              << QStringList{"a|u1|||", "b|u2|||", "c|u3|||"};
    // Only ">c" survives. "<html>" and "OK" lack the leading '>', ">" alone is one character, the
    // blank line is empty, and "x>a" and " >b" do not start with '>'.
    QTest::newRow("only lines of two characters or more that begin with >")
        << QStringLiteral("<html>\r\n>\r\n\r\nx>a\tu\r\n >b\tu\r\n>c\r\nOK\r\n")
        << QStringList{"c||||"};
    QTest::newRow("missing trailing fields are empty")
        << QStringLiteral(">a\tu\t20170910120000\r\n") << QStringList{"a|u|20170910120000||"};
    // An answer with no entries is still accepted: the result is present but empty, unlike a
    // refused answer.
    QTest::newRow("no entries: up to date") << QStringLiteral("Up to date.\r\n") << QStringList{};
}

void TestUpdateCore::parseAnswer()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, entries);
    // The result tests false when the whole answer is refused, so it must be checked before it is
    // dereferenced.
    const auto parsedEntries = parseUpdateAnswer(answer);
    QVERIFY(parsedEntries);
    QStringList parsed;
    // Joining each entry's five fields with '|' lets one QCOMPARE show every field of every entry
    // on a mismatch.
    for (const TUpdateEntry &entry : *parsedEntries)
        parsed.append(
            QStringList{entry.path, entry.address, entry.date, entry.size, entry.digest}.join(
                QLatin1Char('|')));
    QCOMPARE(parsed, entries);
}

void TestUpdateCore::answerListsAtMostTenThousandFiles_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("accepted");
    // The boundary: exactly 10000 entries pass, and one more refuses the answer.
    QTest::newRow("10000") << 10000 << true;
    QTest::newRow("10001") << 10001 << false;
}

void TestUpdateCore::answerListsAtMostTenThousandFiles()
{
    QFETCH(int, files);
    QFETCH(bool, accepted);
    // Lines that are no entries do not count.
    QString answer = QStringLiteral("<html>\r\n");
    // Each entry is followed by an empty line, and the answer opens with a non-entry line. The
    // 10000 row therefore has 20001 lines and must still pass, because only '>' lines count.
    for (int i = 0; i < files; ++i)
        answer += QStringLiteral(">f%1.lua\thttp://h/f\r\n\r\n").arg(i);
    const auto entries = parseUpdateAnswer(answer);
    // A refused answer yields nothing at all rather than the first 10000 entries.
    QCOMPARE(bool(entries), accepted);
    if (accepted)
        QCOMPARE(entries->size(), files);
}

void TestUpdateCore::reason_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("listedDate");
    QTest::addColumn<QString>("listedSize");
    QTest::addColumn<QString>("reason");
    // The local file: 5 bytes, changed 2017-09-10 12:00:00.
    QTest::newRow("missing") << false << "20170910120000"
                             << "5"
                             << "missing file";
    // A listed date later than the local one gives "different date". This row's listed date is one
    // second later.
    QTest::newRow("local older") << true << "20170910120001"
                                 << "5"
                                 << "different date";
    // The date is checked before the size, so a differing size is not reported when the date
    // already differs.
    QTest::newRow("local older, size also differs") << true << "20180101000000"
                                                    << "9"
                                                    << "different date";
    // A listed date earlier than the local file's, with an equal size, gives no reason, so the
    // file is left out of the list.
    QTest::newRow("local newer, same size: not listed") << true << "20170910115959"
                                                        << "5"
                                                        << "";
    QTest::newRow("same time and size") << true << "20170910120000"
                                        << "5"
                                        << "";
    QTest::newRow("local newer, other size") << true << "20170101000000"
                                             << "6"
                                             << "different size";
    // An empty listed size counts as 0, so the 5-byte local file differs in size.
    QTest::newRow("empty size: a non-empty file differs") << true << "20170101000000"
                                                          << ""
                                                          << "different size";
    QTest::newRow("size not a number counts as 0") << true << "20170101000000"
                                                   << "5 bytes"
                                                   << "different size";
    // A listed date that is not a number skips the date comparison; the equal size then leaves no
    // reason.
    QTest::newRow("date not a number compares no date") << true << "soon"
                                                        << "5"
                                                        << "";
}

void TestUpdateCore::reason()
{
    QFETCH(bool, exists);
    QFETCH(QString, listedDate);
    QFETCH(QString, listedSize);
    QFETCH(QString, reason);
    const QString path = folder() + QStringLiteral("reason/file.lua");
    // Removes the file left by an earlier row so the "missing" row really has no file, and the
    // other rows get a freshly stamped one.
    QFile::remove(path);
    if (exists)
        makeFile(path, "12345", QStringLiteral("20170910120000"));
    QCOMPARE(updateReason(path, listedDate, listedSize), reason);
}

void TestUpdateCore::listShowsPathsAndReasons()
{
    // old.lua is dated before the listed 20170910120000, while current.lua has the same date and
    // its 4 bytes match the listed "4", so only current.lua drops out of every list.
    makeFile(folder() + "list/old.lua", "old", QStringLiteral("20170101000000"));
    makeFile(folder() + "list/current.lua", "same", QStringLiteral("20170910120000"));
    const QString digest(64, QLatin1Char('a'));
    // fresh.lua sits in a folder that does not exist, which still counts as "missing file". Its
    // empty digest is carried through unchanged.
    const QList<TUpdateEntry> entries{
        {"list/old.lua", "http://h/old", "20170910120000", "3", digest},
        {"list/current.lua", "http://h/current", "20170910120000", "4", digest},
        {"list/new/fresh.lua", "http://h/fresh", "20170910120000", "10", ""},
    };
    TUpdateList list;
    list.build(entries, folder());
    // The five lists stay aligned index by index, in the order of the entries, skipping entries
    // with no reason.
    QCOMPARE(list.fileList,
             (QStringList{"list/old.lua - different date", "list/new/fresh.lua - missing file"}));
    QCOMPARE(list.needUpdateLocalFile,
             (QStringList{folder() + "list/old.lua", folder() + "list/new/fresh.lua"}));
    QCOMPARE(list.needUpdateRemoteFile, (QStringList{"http://h/old", "http://h/fresh"}));
    QCOMPARE(list.needUpdateFileSize, (QStringList{"3", "10"}));
    QCOMPARE(list.needUpdateFileDigest, (QStringList{digest, ""}));
    QVERIFY(list.refusedPath.isEmpty());
}

void TestUpdateCore::listRefusesTheWholeAnswerForAPathOutside()
{
    TUpdateList list;
    // The valid lua.cmds comes first, yet one path outside the folder empties the whole list.
    list.build({{"lua.cmds", "http://h/a", "", "", ""}, {"../evil.sh", "http://h/b", "", "", ""}},
               folder());
    // refusedPath keeps the offending path as listed, not resolved.
    QCOMPARE(list.refusedPath, QStringLiteral("../evil.sh"));
    QCOMPARE(list.count(), 0);
    QVERIFY(list.fileList.isEmpty());
}

void TestUpdateCore::localPath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a file") << "lua.cmds" << true;
    QTest::newRow("in a folder that does not exist yet") << "examples/new/blink.lua" << true;
    QTest::newRow("quotes and shell characters") << "it's $(x) `y`; z.lua" << true;
    QTest::newRow("through a link that stays inside") << "linkin/x.lua" << true;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("..") << "../outside/x.lua" << false;
    // Any ".." part is refused, even one whose resolved path stays inside the folder.
    QTest::newRow(".. that comes back in") << "sub/../lua.cmds" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("a folder") << "sub/" << false;
    QTest::newRow("a folder that exists") << "sub" << false;
    // Control characters (line break, tab, DEL, C1) and directional formatting marks are refused,
    // while letters of any script are accepted.
    QTest::newRow("a line break") << "a\nb.lua" << false;
    QTest::newRow("a tab") << "a\tb.lua" << false;
    QTest::newRow("DEL") << "a\x7f.lua" << false;
    QTest::newRow("a C1 control") << "a\u0085b.lua" << false;
    QTest::newRow("right-to-left override: shows as exe.txt") << "\u202Etxt.exe" << false;
    QTest::newRow("left-to-right embedding") << "\u202Aa.lua" << false;
    QTest::newRow("right-to-left isolate in a folder") << "ex\u2067amples/a.lua" << false;
    QTest::newRow("pop directional isolate") << "a\u2069.lua" << false;
    QTest::newRow("letters of any script") << "примеры/Grüße.lua" << true;
    // Links are judged by their targets: accepted only when the target stays inside the folder,
    // refused when it leads out, to nothing, or to the folder itself.
    QTest::newRow("through a link leading out") << "linkout/x.lua" << false;
    QTest::newRow("a link to a file outside") << "filelink" << false;
    QTest::newRow("a link leading nowhere") << "dangling" << false;
    QTest::newRow("a link to the folder itself") << "self" << false;
}

void TestUpdateCore::localPath()
{
    QFETCH(QString, relative);
    QFETCH(bool, accepted);
    // The folders and links are made on every row. On later rows QFile::link finds them existing
    // and returns false, which is ignored.
    QDir().mkpath(folder() + "sub");
    QDir().mkpath(outside());
    writeTextFile(outside() + "secret", "x");
    // linkin points to a folder inside, linkout to the outside folder, filelink to a file outside,
    // dangling to a path that does not exist, and self to the program folder.
    QFile::link(folder() + "sub", folder() + "linkin");
    QFile::link(outside(), folder() + "linkout");
    QFile::link(outside() + "secret", folder() + "filelink");
    QFile::link(outside() + "gone", folder() + "dangling");
    QFile::link(folder(), folder() + "self");

    const QString local = updateLocalPath(folder(), relative);
    if (accepted)
        QCOMPARE(local, folder() + relative);
    else
        QCOMPARE(local, QString());
}

void TestUpdateCore::urlEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("encoded");
    // The text is converted to bytes in the code page, then every byte except letters, digits and
    // *-.@_ becomes %XX with uppercase hex. For example, space gives %20 and ':' gives %3A.
    QTest::newRow("date and time") << "10.09.2017 12:05:30" << 65001 << "10.09.2017%2012%3A05%3A30";
    QTest::newRow("kept as they are") << "AZaz09*-.@_" << 65001 << "AZaz09*-.@_";
    QTest::newRow("everything else")
        << "a/b?c&d=e+f~g%h" << 65001 << "a%2Fb%3Fc%26d%3De%2Bf%7Eg%25h";
    // The same "ä" gives the single byte E4 in code page 1252 but the two bytes C3 A4 in the UTF-8
    // row.
    QTest::newRow("code page 1252") << "ä" << 1252 << "%E4";
    QTest::newRow("UTF-8") << "ä" << 65001 << "%C3%A4";
    QTest::newRow("code page 1251") << "Пн" << 1251 << "%CF%ED";
}

void TestUpdateCore::urlEncoding()
{
    QFETCH(QString, text);
    QFETCH(int, codePage);
    QFETCH(QString, encoded);
    QCOMPARE(urlEncodeAnsi(text, codePage), encoded);
}

void TestUpdateCore::avoidCasheIsTheEncodedLocalTime()
{
    // A fixed time makes the value repeatable. The expected text still comes from the system
    // locale, because the date and time formats follow it.
    const QDateTime now(QDate(2017, 9, 10), QTime(12, 5, 30));
    const QString value = avoidCasheValue(now, 65001);
    const QLocale locale = QLocale::system();
    // Decoding reverses the percent-encoding as UTF-8, which matches the 65001 code page passed
    // in.
    QCOMPARE(QUrl::fromPercentEncoding(value.toLatin1()),
             locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                 locale.toString(now.time(), QLocale::LongFormat));
    // The space between date and time must be encoded, or the value would break the query.
    QVERIFY(!value.contains(QLatin1Char(' ')));
}

void TestUpdateCore::addresses_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("changes");
    const QString query = QStringLiteral("?action=files&software=Zarvex");
    QTest::newRow("https") << "https://up.example.org/cgi-bin/su.cgi"
                           << "https://up.example.org/cgi-bin/su.cgi" + query
                           << "https://up.example.org/cgi-bin/su.cgi" + query + "&get_info=yes";
    QTest::newRow("without a scheme")
        << "127.0.0.1:8080/cgi-bin/su.cgi"
        << "http://127.0.0.1:8080/cgi-bin/su.cgi" + query
        << "http://127.0.0.1:8080/cgi-bin/su.cgi" + query + "&get_info=yes";
}

void TestUpdateCore::addresses()
{
    QFETCH(QString, configured);
    QFETCH(QString, check);
    QFETCH(QString, changes);
    const QDateTime now(QDate(2017, 9, 10), QTime(12, 5, 30));
    // The check address adds a version tag and then avoid_cashe, computed from the same time and
    // code page. The change-list address adds neither.
    QCOMPARE(checkRequestAddress(configured, now, 65001),
             check + "&ver=0.78_170910&avoid_cashe=" + avoidCasheValue(now, 65001));
    QCOMPARE(changeListAddress(configured), changes);
    // downloadAddress joins avoid_cashe with '?' when the address has no query yet and with '&'
    // when it already has one, as the second call shows.
    QCOMPARE(downloadAddress("http://h/f.lua", now, 65001),
             "http://h/f.lua?avoid_cashe=" + avoidCasheValue(now, 65001));
    QCOMPARE(downloadAddress("http://h/get?f=1", now, 65001),
             "http://h/get?f=1&avoid_cashe=" + avoidCasheValue(now, 65001));
    // The signature lies beside the list and is asked with the list's own query.
    const QUrl list(check);
    // The signature address appends ".sig" to the path and keeps scheme, authority and query as
    // they are.
    const QUrl signature = signatureAddress(list);
    QCOMPARE(signature.path(), list.path() + ".sig");
    QCOMPARE(signature.query(QUrl::FullyEncoded), list.query(QUrl::FullyEncoded));
    QCOMPARE(signature.authority(), list.authority());
    QCOMPARE(signature.scheme(), list.scheme());
    // Percent-encoded characters in both the path and the query must survive unchanged into the
    // signature address.
    QCOMPARE(signatureAddress(QUrl("https://h/update%20list?a=%26")).toString(QUrl::FullyEncoded),
             QStringLiteral("https://h/update%20list.sig?a=%26"));
}

void TestUpdateCore::trustedUpdateAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("trusted");
    // HTTPS is accepted for any host. Plain HTTP is accepted only for loopback hosts: any
    // 127.x.x.x, ::1 or localhost.
    QTest::newRow("https") << "https://up.example.org/su.cgi" << true;
    QTest::newRow("http elsewhere") << "http://up.example.org/su.cgi" << false;
    QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:8080/su.cgi" << true;
    QTest::newRow("http on 127.1.2.3") << "http://127.1.2.3/su.cgi" << true;
    QTest::newRow("http on ::1") << "http://[::1]:8080/su.cgi" << true;
    QTest::newRow("http on localhost") << "http://localhost/su.cgi" << true;
    // The host is judged as a whole, so a name that merely begins with loopback digits is refused.
    QTest::newRow("a name that starts like loopback") << "http://127.0.0.1.example.org/" << false;
    QTest::newRow("http on the local network") << "http://10.0.0.1/su.cgi" << false;
    // Other schemes are refused even on loopback.
    QTest::newRow("ftp") << "ftp://127.0.0.1/su.cgi" << false;
    QTest::newRow("a local file") << "file:///etc/passwd" << false;
}

void TestUpdateCore::trustedUpdateAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, trusted);
    QCOMPARE(isTrustedUpdateAddress(QUrl(address)), trusted);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestUpdateCore)
#include "tst_updatecore.moc"
