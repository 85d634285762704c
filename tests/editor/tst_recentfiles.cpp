/*
 * Checks the most-recently-used file list held by TRecentFiles. It covers adding and removing
 * paths, the limit of 17 entries, the OnAfterChangeMRUEntry notifications, reading an entry by
 * index, and saving to and loading from the "MRUFiles" section of an INI file. Entries are held
 * oldest first, while the INI keys number them newest first, starting at MRUFile0. QSignalSpy
 * counts the notifications each sequence of calls causes.
 */
#include "editor/recentfiles.h"
#include "platform/inifile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestRecentFiles : public QObject
{
    Q_OBJECT
private slots:
    void changes_data();
    void changes();
    void entryByIndex_data();
    void entryByIndex();
    void settingsFile_data();
    void settingsFile();
    void readsSettingsWrittenByHand();
};

namespace
{

// Builds "/home/u/file<n>.lua" for every n from from to to inclusive, so paths(1, 17) gives 17
// paths.
QStringList paths(int from, int to)
{
    QStringList list;
    for (int n = from; n <= to; ++n)
        list.append(QStringLiteral("/home/u/file%1.lua").arg(n));
    return list;
}

// Turns each path into an "add <path>" step for changes().
QStringList addAll(const QStringList &list)
{
    QStringList steps;
    for (const QString &path : list)
        steps.append(QStringLiteral("add ") + path);
    return steps;
}

} // namespace

// Each step is "add <path>", "add" (an empty path) or "remove <path>".
void TestRecentFiles::changes_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("notifications");

    QTest::newRow("one path") << QStringList{"add /a/x.lua"} << QStringList{"/a/x.lua"} << 1;
    QTest::newRow("newest last") << QStringList{"add /a/x.lua", "add /a/y.py"}
                                 << QStringList{"/a/x.lua", "/a/y.py"} << 2;
    QTest::newRow("paths differing in case are two files")
        << QStringList{"add /a/x.lua", "add /A/X.LUA"} << QStringList{"/a/x.lua", "/A/X.LUA"}
        << 2;
    // Adding a path that is already listed notifies but does not move it to the newest place.
    QTest::newRow("a listed path keeps its place")
        << QStringList{"add /a/x.lua", "add /a/y.py", "add /a/x.lua"}
        << QStringList{"/a/x.lua", "/a/y.py"} << 3;
    // An empty path leaves the list empty, yet OnAfterChangeMRUEntry is still emitted.
    QTest::newRow("an empty path adds nothing but notifies")
        << QStringList{"add"} << QStringList{} << 1;
    QTest::newRow("17 paths are kept") << addAll(paths(1, 17)) << paths(1, 17) << 17;
    QTest::newRow("the 18th drops the oldest") << addAll(paths(1, 18)) << paths(2, 18) << 18;
    // The limit is 17: adding 20 paths drops the three oldest, leaving paths 4 to 20. Every add
    // notifies, including the ones that push out an entry.
    QTest::newRow("20 paths keep the newest 17") << addAll(paths(1, 20)) << paths(4, 20) << 20;
    QTest::newRow("removal takes the path of the same case only")
        << QStringList{"add /a/x.lua", "add /A/x.LUA", "remove /A/x.LUA"}
        << QStringList{"/a/x.lua"} << 3;
    // Removing a path that is not listed, including "/a/x.lu", which is only the start of a listed
    // path, leaves the list unchanged and emits nothing.
    QTest::newRow("removing an unlisted path does not notify")
        << QStringList{"add /a/x.lua", "remove /a/z.lua", "remove /a/x.lu"}
        << QStringList{"/a/x.lua"} << 1;
    QTest::newRow("a removed path comes back as the newest")
        << QStringList{"add /a/x.lua", "add /a/y.py", "remove /a/x.lua", "add /a/x.lua"}
        << QStringList{"/a/y.py", "/a/x.lua"} << 4;
}

void TestRecentFiles::changes()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    QFETCH(int, notifications);
    TRecentFiles recent;
    QSignalSpy spy(&recent, &TRecentFiles::OnAfterChangeMRUEntry);
    for (const QString &step : steps) {
        // section(' ', 1) takes everything after the first blank. A bare "add" gives an empty
        // path, which is how the empty-path row adds "".
        const QString path = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("add")))
            recent.AddMRUEntry(path);
        else
            recent.RemoveMRUEntry(path);
    }
    QCOMPARE(recent.entries(), expected);
    QCOMPARE(recent.count(), expected.size());
    QCOMPARE(spy.count(), notifications);
}

void TestRecentFiles::entryByIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("oldest") << 0 << "/a/one.lua";
    QTest::newRow("newest") << 2 << "/a/three.lua";
    // An index outside the list, past the end or negative, gives an empty string rather than
    // failing.
    QTest::newRow("past the end") << 3 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestRecentFiles::entryByIndex()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    TRecentFiles recent;
    for (const char *path : {"/a/one.lua", "/a/two.py", "/a/three.lua"})
        recent.AddMRUEntry(QString::fromLatin1(path));
    QCOMPARE(recent.GetMRUEntry(index), expected);
}

void TestRecentFiles::settingsFile_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::newRow("empty") << QStringList{};
    QTest::newRow("three") << QStringList{"/a/one.lua", "/b/Two.py", "/c/three.esp"};
    QTest::newRow("full") << paths(1, 17);
}

// The stale MRUFile16 written before saving must not come back on loading. For the empty and
// three-entry rows, saveTo must therefore leave no key left over from an earlier save.
void TestRecentFiles::settingsFile()
{
    QFETCH(QStringList, list);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("zarvex.ini"));
    {
        TIniFile ini(fileName);
        ini.WriteString(QStringLiteral("MRUFiles"), QStringLiteral("MRUFile16"),
                        QStringLiteral("/stale/entry.lua"));
        TRecentFiles recent;
        for (const QString &path : list)
            recent.AddMRUEntry(path);
        recent.saveTo(ini);
        // UpdateFile writes to disk. The inner block then destroys the first TIniFile before a
        // second one reads the same file.
        QVERIFY(ini.UpdateFile());
        if (!list.isEmpty())
            QCOMPARE(
                ini.ReadString(QStringLiteral("MRUFiles"), QStringLiteral("MRUFile0"), QString()),
                list.last());
    }
    TIniFile ini(fileName);
    TRecentFiles restored;
    // Loading replaces the list rather than merging into it: the path added here is gone
    // afterwards. The whole load emits a single notification, not one per entry.
    restored.AddMRUEntry(QStringLiteral("/replaced/by/loading.lua"));
    QSignalSpy spy(&restored, &TRecentFiles::OnAfterChangeMRUEntry);
    restored.loadFrom(ini);
    QCOMPARE(restored.entries(), list);
    QCOMPARE(spy.count(), 1);
}

void TestRecentFiles::readsSettingsWrittenByHand()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("zarvex.ini"));
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Section and key names are written in mixed case. The empty MRUFile3 adds no entry, and
        // MRUFile17 lies past the 17 keys MRUFile0 to MRUFile16, so neither appears.
        file.write("[mrufiles]\nmrufile0=/new.lua\nMRUFile2=/old.lua\nMRUFile1=/NEW.LUA\n"
                   "MRUFile3=\nMRUFile17=/ignored.lua\n");
    }
    TIniFile ini(fileName);
    TRecentFiles recent;
    recent.loadFrom(ini);
    // Keys are read without regard to case; paths are compared with it.
    QCOMPARE(recent.entries(), (QStringList{"/old.lua", "/NEW.LUA", "/new.lua"}));
}

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
