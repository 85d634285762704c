#include "codeintel/keywordfile.h"
#include "common/stringroutines.h"
#include "support/testfolders.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QtTest>

// The shipped keyword files against the firmware API tables in the shared folder: every
// function and method of a table stands in the section where completion offers it, and the
// files offer no call the tables lack.

namespace
{

// One row of a table: the columns module, name and kind.
struct TApiItem {
    QString module;
    QString name;
    QString kind;
};

QList<TApiItem> readTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TApiItem> items;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringList columns = QString::fromUtf8(lines.at(n)).split(QLatin1Char('\t'));
        if (columns.size() >= 3)
            items.append({columns.at(0), columns.at(1), columns.at(2)});
    }
    return items;
}

bool isCall(const TApiItem &item)
{
    return item.kind == QLatin1String("function") || item.kind == QLatin1String("method");
}

// NodeMCU: a base function is a keyword of "main"; "a.b.c" is "c" in "object-a.b"; an object's
// method "Obj:m" is "m" in "object-Obj:", where completion after "name:" looks.
QStringList nodeMcuHomes(const TApiItem &item, QString &word)
{
    const qsizetype colon = item.name.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        word = item.name.mid(colon + 1);
        return {QStringLiteral("object-") + item.name.left(colon + 1)};
    }
    const qsizetype dot = item.name.lastIndexOf(QLatin1Char('.'));
    word = item.name.mid(dot + 1);
    if (dot < 0)
        return {QStringLiteral("main")};
    return {QStringLiteral("object-") + item.name.left(dot)};
}

// Classes whose objects have the same methods as the class the table lists them under:
// SoftI2C and SoftSPI share I2C's and SPI's, and the hashers sha256() and sha1() give "hash"
// objects.
const QMap<QString, QStringList> &sharedMethods()
{
    static const QMap<QString, QStringList> classes = {
        {QStringLiteral("I2C"), {QStringLiteral("SoftI2C")}},
        {QStringLiteral("SPI"), {QStringLiteral("SoftSPI")}},
        {QStringLiteral("hash"), {QStringLiteral("sha256"), QStringLiteral("sha1")}},
    };
    return classes;
}

// MicroPython: a built-in function is a keyword of "main", a module's function is in
// "object-<module>". A method "Class.m" is in the class's sections: "object-<module>.<Class>"
// and, as typed without the module, "object-<Class>" (never the module's own section).
QStringList microPythonHomes(const TApiItem &item, QString &word)
{
    const bool builtin = item.module == QLatin1String("builtins");
    if (item.kind == QLatin1String("function")) {
        word = item.name;
        return {builtin ? QStringLiteral("main") : QStringLiteral("object-") + item.module};
    }
    const qsizetype dot = item.name.indexOf(QLatin1Char('.'));
    word = item.name.mid(dot + 1);
    const QString className = item.name.left(dot);
    QStringList homes;
    for (const QString &name : QStringList{className} + sharedMethods().value(className)) {
        if (!builtin)
            homes.append(QStringLiteral("object-") + item.module + QLatin1Char('.') + name);
        if (name != item.module)
            homes.append(QStringLiteral("object-") + name);
    }
    return homes;
}

using THomes = QStringList (*)(const TApiItem &item, QString &word);

// The calls of each section: entries of kind function or method, by their word without
// parameters.
QMap<QString, QSet<QString>> callsBySection(const TKeywordFile &file)
{
    QMap<QString, QSet<QString>> calls;
    for (const QString &section : file.sections()) {
        const QStringList keys =
            section == QLatin1String("main")
                ? QStringList{QStringLiteral("keywords")}
                : QStringList{QStringLiteral("fields"), QStringLiteral("methods")};
        for (const QString &key : keys) {
            for (QString rest :
                 QStringList{file.value(section, key)} + file.numberedValues(section, key)) {
                while (!rest.isEmpty()) {
                    const QString entry = FetchToken(rest);
                    const QString kind = TagContent(entry, QStringLiteral("k"));
                    if (kind != QLatin1String("function") && kind != QLatin1String("method"))
                        continue;
                    const QString word = TagContent(entry, QStringLiteral("w"));
                    calls[section].insert(word.left(word.indexOf(QLatin1Char('('))));
                }
            }
        }
    }
    return calls;
}

// Every difference between a table and a keyword file, one line each: a call missing from a
// section that exists, a call without any section, and a call the table does not have.
QStringList differences(const QList<TApiItem> &table, const TKeywordFile &file, THomes homesOf)
{
    const QMap<QString, QSet<QString>> calls = callsBySection(file);
    QStringList found;
    QSet<QString> expected; // "section word"
    for (const TApiItem &item : table) {
        if (!isCall(item))
            continue;
        QString word;
        const QStringList homes = homesOf(item, word);
        bool housed = false;
        for (const QString &home : homes) {
            expected.insert(home + QLatin1Char(' ') + word);
            if (!calls.contains(home))
                continue;
            housed = true;
            if (!calls.value(home).contains(word))
                found.append(QStringLiteral("%1: missing from [%2]").arg(item.name, home));
        }
        if (!housed)
            found.append(QStringLiteral("%1: no section of [%2] in the keyword file")
                             .arg(item.name, homes.join(QStringLiteral("], ["))));
    }
    for (auto section = calls.cbegin(); section != calls.cend(); ++section) {
        for (const QString &word : section.value()) {
            if (!expected.contains(section.key() + QLatin1Char(' ') + word))
                found.append(QStringLiteral("[%1] %2: not in the table").arg(section.key(), word));
        }
    }
    found.sort();
    return found;
}

QString firmwareApiFolder()
{
    return QStringLiteral(ZARVEX_FIRMWARE_API);
}

} // namespace

class TstFirmwareTables : public QObject
{
    Q_OBJECT
private slots:
    void shippedFilesMatchTables_data();
    void shippedFilesMatchTables();
    void everyDifferenceReported();
};

void TstFirmwareTables::shippedFilesMatchTables_data()
{
    QTest::addColumn<QString>("keywordFile");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("lua");
    QTest::newRow("NodeMCU") << "lua.syntax"
                             << "nodemcu.tsv" << true;
    QTest::newRow("MicroPython") << "python.syntax"
                                 << "micropython-esp8266.tsv" << false;
}

void TstFirmwareTables::shippedFilesMatchTables()
{
    QFETCH(QString, keywordFile);
    QFETCH(QString, table);
    QFETCH(bool, lua);
    const QString tablePath = firmwareApiFolder() + QLatin1Char('/') + table;
    if (!QFileInfo(tablePath).isFile())
        QSKIP(qPrintable(QStringLiteral("no firmware API tables beside the repository: ") +
                         tablePath));
    const QList<TApiItem> items = readTable(tablePath);
    QVERIFY2(items.size() > 100, qPrintable(tablePath));
    const TKeywordFile file(qEnvironmentVariable("ZARVEX_DATA_DIR") + QLatin1Char('/') +
                            keywordFile);
    QVERIFY(file.exists());
    const QStringList found = differences(items, file, lua ? &nodeMcuHomes : &microPythonHomes);
    QVERIFY2(found.isEmpty(),
             qPrintable(QString::number(found.size()) + QStringLiteral(" differences:\n") +
                        found.join(QLatin1Char('\n'))));
}

// A small file and table with one fault of each kind: all of them come out at once.
void TstFirmwareTables::everyDifferenceReported()
{
    TTestFolders folders;
    const QString path = folders.root() + QStringLiteral("/test.syntax");
    writeTextFile(path,
                  "[main]\n"
                  "keywords=<k>keyword</k><w>and</w>|<k>function</k><w>print(<p>...</p>)</w>\n"
                  "[object-tmr]\n"
                  "methods.0=<k>function</k><w>create()</w>|<k>function</k><w>delay()</w>\n"
                  "[object-tobj:]\n"
                  "methods.0=<k>method</k><w>start()</w>|<k>method</k><w>stopp()</w>\n");
    const QList<TApiItem> table = {
        {QStringLiteral("base"), QStringLiteral("print"), QStringLiteral("function")},
        {QStringLiteral("base"), QStringLiteral("pairs"), QStringLiteral("function")},
        {QStringLiteral("tmr"), QStringLiteral("tmr.create"), QStringLiteral("function")},
        {QStringLiteral("tmr"), QStringLiteral("tmr.ALARM_AUTO"), QStringLiteral("constant")},
        {QStringLiteral("tmr"), QStringLiteral("tobj:start"), QStringLiteral("method")},
        {QStringLiteral("tmr"), QStringLiteral("tobj:stop"), QStringLiteral("method")},
        {QStringLiteral("mqtt"), QStringLiteral("mqtt.client:close"), QStringLiteral("method")},
    };
    QCOMPARE(differences(table, TKeywordFile(path), &nodeMcuHomes),
             QStringList({
                 "[object-tmr] delay: not in the table",
                 "[object-tobj:] stopp: not in the table",
                 "mqtt.client:close: no section of [object-mqtt.client:] in the keyword file",
                 "pairs: missing from [main]",
                 "tobj:stop: missing from [object-tobj:]",
             }));

    // A method shared by two classes belongs to both classes' sections, not to the module's.
    const QString pythonPath = folders.root() + QStringLiteral("/python.syntax");
    writeTextFile(pythonPath, "[object-machine]\n"
                              "methods.0=<k>method</k><w>scan()</w>\n"
                              "[object-machine.I2C]\n"
                              "methods.0=<k>method</k><w>scan()</w>\n"
                              "[object-SoftI2C]\n"
                              "methods.0=<k>method</k><w>init()</w>\n");
    const QList<TApiItem> machine = {
        {QStringLiteral("machine"), QStringLiteral("I2C.scan"), QStringLiteral("method")},
    };
    QCOMPARE(differences(machine, TKeywordFile(pythonPath), &microPythonHomes),
             QStringList({
                 "I2C.scan: missing from [object-SoftI2C]",
                 "[object-SoftI2C] init: not in the table",
                 "[object-machine] scan: not in the table",
             }));
}

QTEST_GUILESS_MAIN(TstFirmwareTables)
#include "tst_firmwaretables.moc"
