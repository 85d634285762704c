/*
 * Checks three pieces outside the dialogs. removeItemsToMaxCount adds a text to a history list
 * capped at TSearchHistory::MaxCount. TSearchHistory saves its items to a file as text in a given
 * code page and loads them back. confirmationPlacement computes the top-left corner of the replace
 * confirmation from the document rectangle, the occurrence, the line height and the dialog size.
 */
#include "editor/confirmplacement.h"
#include "editor/searchhistory.h"

#include <QTemporaryDir>
#include <QtTest>

// The search histories and where the replace confirmation appears.
class TestSearchHistory : public QObject
{
    Q_OBJECT
private slots:
    void addingToHistory_data();
    void addingToHistory();
    void historyFile_data();
    void historyFile();
    void confirmationPlacement_data();
    void confirmationPlacement();
};

namespace
{

// Gives "text1" to "text<count>", a list of distinct texts of the wanted length.
QStringList numbered(int count)
{
    QStringList list;
    for (int n = 1; n <= count; ++n)
        list.append(QStringLiteral("text%1").arg(n));
    return list;
}

} // namespace

void TestSearchHistory::addingToHistory_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");
    // A text is appended at the end only if no item already equals it, ignoring case. "pRINT"
    // therefore leaves a list holding "Print" unchanged.
    QTest::newRow("a new text goes last")
        << QStringList{"a", "b"} << "c" << QStringList{"a", "b", "c"};
    QTest::newRow("a listed text keeps the list")
        << QStringList{"a", "b"} << "a" << QStringList{"a", "b"};
    QTest::newRow("a text differing only in case is not added")
        << QStringList{"Print", "b"} << "pRINT" << QStringList{"Print", "b"};
    // The rows expect MaxCount to be 100. A list that is already full is left as it is: the new
    // text is dropped rather than pushing out the oldest item.
    QTest::newRow("the 100th text is kept")
        << numbered(99) << "new" << numbered(99) + QStringList{"new"};
    QTest::newRow("the 101st text is not") << numbered(100) << "new" << numbered(100);
    // An empty text is appended like any other text.
    QTest::newRow("an empty text counts as a text")
        << QStringList{"a"} << "" << QStringList{"a", ""};
}

void TestSearchHistory::addingToHistory()
{
    QFETCH(QStringList, before);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    QStringList list = before;
    // The function changes the list in place, so it works on a copy of the row's data.
    removeItemsToMaxCount(list, text, TSearchHistory::MaxCount);
    QCOMPARE(list, after);
}

// The file holds one entry a line in the ANSI code page; lines end with CR LF, and a file
// written by hand with LF reads the same.
void TestSearchHistory::historyFile_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin 1") << 1252 << QStringList{"print", QString::fromUtf8("ä = 1")}
                             << QByteArray("print\r\n\xE4 = 1\r\n");
    QTest::newRow("Cyrillic") << 1251 << QStringList{QString::fromUtf8("мир")}
                              << QByteArray("\xEC\xE8\xF0\r\n");
    QTest::newRow("empty") << 1252 << QStringList{} << QByteArray();
}

void TestSearchHistory::historyFile()
{
    QFETCH(int, codePage);
    QFETCH(QStringList, items);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("search.history"));
    // save writes to the path given to the constructor, using the code page passed in. The written
    // bytes are then compared exactly with the row's bytes.
    TSearchHistory written(path);
    written.items = items;
    written.save(codePage);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    file.close();

    TSearchHistory read(path);
    read.load(codePage);
    QCOMPARE(read.items, items);

    QVERIFY(file.open(QIODevice::WriteOnly));
    // The same content is rewritten with LF line ends only, and loading it must give the same
    // items.
    file.write(QByteArray(bytes).replace("\r\n", "\n"));
    file.close();
    read.load(codePage);
    QCOMPARE(read.items, items);

    // Loading a file that does not exist empties items rather than keeping what was there.
    TSearchHistory missing(dir.filePath(QStringLiteral("none.history")));
    missing.items = {QStringLiteral("old")};
    missing.load(codePage);
    QVERIFY(missing.items.isEmpty());
}

void TestSearchHistory::confirmationPlacement_data()
{
    QTest::addColumn<QRect>("document");
    QTest::addColumn<QPoint>("occurrence");
    QTest::addColumn<QPoint>("expected");
    // The document: 600 x 300 at (100, 50); the dialog 328 x 98; lines 16 pixels high.
    const QRect document(100, 50, 600, 300);
    // The dialog's top-left corner goes to the occurrence's x. Its y is the occurrence's y plus
    // the 16-pixel line plus a 4-pixel gap: 80 + 16 + 4 = 100.
    QTest::newRow("at the occurrence, below its line")
        << document << QPoint(150, 80) << QPoint(150, 80 + 16 + 4);
    // At x 500 the dialog would end at 828, past the document's right edge at 700, so it is moved
    // left to 700 - 328 = 372.
    QTest::newRow("kept inside the right edge")
        << document << QPoint(500, 80) << QPoint(700 - 328, 100);
    // The line from 240 ends at 256, below the two-thirds mark at 250, so the dialog goes above
    // it: 240 - 98 - 4 = 138.
    QTest::newRow("above a line in the lower third")
        << document << QPoint(150, 240) << QPoint(150, 240 - 98 - 4);
    // Two thirds of 300 is 200: a line ending at 250 (= 50 + 200) is not below it.
    QTest::newRow("a line ending on the two-thirds mark gets it below")
        << document << QPoint(150, 234) << QPoint(150, 254);
    // The 328-pixel dialog is wider than the 301-pixel document, so it is centred over the
    // document: 100 + (301 - 328) / 2, where -27 / 2 truncates to -13.
    QTest::newRow("centred over a narrower document, rounded toward zero")
        << QRect(100, 50, 301, 300) << QPoint(150, 80) << QPoint(100 - 13, 100);
    QTest::newRow("two thirds rounded to nearest: 201 of 301 pixels")
        << QRect(100, 50, 600, 301) << QPoint(150, 235) << QPoint(150, 235 + 16 + 4);
}

void TestSearchHistory::confirmationPlacement()
{
    QFETCH(QRect, document);
    QFETCH(QPoint, occurrence);
    QFETCH(QPoint, expected);
    QCOMPARE(::confirmationPlacement(document, occurrence, 16, QSize(328, 98)), expected);
}

QTEST_GUILESS_MAIN(TestSearchHistory)
#include "tst_searchhistory.moc"
