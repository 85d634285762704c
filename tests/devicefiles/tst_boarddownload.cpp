/*
 * Checks two helpers from the board download code against tables of inputs. saveTargetInFolder
 * turns a name coming from the board into a path directly inside a chosen folder, or into a
 * refusal. boardTextBytes turns a viewer's text back into the bytes the board holds, for a given
 * code page.
 */
#include "devicefiles/boarddownload.h"

#include <QtTest>

class TestBoardDownload : public QObject
{
    Q_OBJECT
private slots:
    void saveTargetInFolder_data();
    void saveTargetInFolder();
    void boardTextBytes_data();
    void boardTextBytes();
};

void TestBoardDownload::saveTargetInFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // Names are accepted with their dots, blanks and percent signs kept as they are. The rows that
    // follow refuse separators, "." and "..", and the empty name.
    QTest::newRow("plain name") << "init.lua" << true;
    QTest::newRow("no extension") << "README" << true;
    QTest::newRow("dots inside a name") << "a.b.c" << true;
    QTest::newRow("blank and percent") << "my 50% file.txt" << true;
    QTest::newRow("parent") << "../evil.lua" << false;
    QTest::newRow("parent at the end") << "sub/.." << false;
    QTest::newRow("dot dot alone") << ".." << false;
    QTest::newRow("dot alone") << "." << false;
    QTest::newRow("folder") << "lib/util.lua" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    // A backslash counts as a separator too, whichever separator the platform itself uses.
    QTest::newRow("backslash") << "..\\evil.lua" << false;
    QTest::newRow("empty") << "" << false;
}

// A board name is outside input: only a plain name becomes a file directly in the folder.
void TestBoardDownload::saveTargetInFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // Each row gets a fresh temporary folder, which is removed when the QTemporaryDir goes out of
    // scope.
    QTemporaryDir folder;
    const TSaveTarget target = ::saveTargetInFolder(folder.path(), name);
    QCOMPARE(target.ok(), accepted);
    if (accepted) {
        QCOMPARE(target.path, folder.path() + QLatin1Char('/') + name);
    } else {
        QVERIFY(target.path.isEmpty());
        // The refusal quotes the name it refused and states the rule, so a user can tell which
        // file was skipped and why.
        QVERIFY2(target.refusal.contains(QLatin1Char('"') + name + QLatin1Char('"')),
                 qPrintable(target.refusal));
        QVERIFY2(target.refusal.contains(QStringLiteral("path separator or \"..\"")),
                 qPrintable(target.refusal));
    }
}

void TestBoardDownload::boardTextBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    // Each CR LF pair becomes one LF. In "a\r\r\nb" only the second CR pairs with the LF, so the
    // first CR stays.
    QTest::newRow("line feeds come back") << "a\r\nb\r\n" << 1252 << QByteArray("a\nb\n");
    QTest::newRow("no final line end") << "a\r\nb" << 1252 << QByteArray("a\nb");
    QTest::newRow("a CR LF on the board") << "a\r\r\nb" << 1252 << QByteArray("a\r\nb");
    QTest::newRow("lone CR kept") << "a\rb" << 1252 << QByteArray("a\rb");
    QTest::newRow("empty") << "" << 1252 << QByteArray();
    // The same one-character text gives one byte under code page 1252 and two bytes under 65001.
    QTest::newRow("8-bit code page")
        << QString::fromUtf8("\xc3\xa4\r\n") << 1252 << QByteArray("\xe4\n");
    QTest::newRow("UTF-8") << QString::fromUtf8("\xc3\xa4\r\n") << 65001
                           << QByteArray("\xc3\xa4\n");
}

void TestBoardDownload::boardTextBytes()
{
    QFETCH(QString, text);
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QCOMPARE(::boardTextBytes(text, codePage), bytes);
}

QTEST_GUILESS_MAIN(TestBoardDownload)
#include "tst_boarddownload.moc"
