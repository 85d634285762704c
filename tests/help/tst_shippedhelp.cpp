#include "dialects/lualanguage.h"
#include "dialects/pythonlanguage.h"
#include "support/testdialecthost.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

// The help pages that ship, as the viewer gets them: the NodeMCU examples are code blocks, and
// the MicroPython index captions read cleanly in the index's width.

namespace
{

QString shippedHelp(const QString &firmware)
{
    return qEnvironmentVariable("ZARVEX_DATA_DIR") + QStringLiteral("/help/") + firmware +
           QLatin1Char('/');
}

// Every page of a firmware's help folder, one row each.
void addPageRows(const QString &firmware, const QString &pattern)
{
    QTest::addColumn<QString>("path");
    const QString top = shippedHelp(firmware);
    QDirIterator pages(top, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    int rows = 0;
    while (pages.hasNext()) {
        const QString path = pages.next();
        QTest::newRow(qPrintable(path.mid(top.size()))) << path;
        ++rows;
    }
    QVERIFY2(rows > 0, qPrintable(top));
}

// The index is 259 pixels wide; deeper than two levels a longer caption is cut.
constexpr int longestCaption = 30;

} // namespace

class TstShippedHelp : public QObject
{
    Q_OBJECT
private slots:
    void nodeMcuExamplesAreCodeBlocks_data();
    void nodeMcuExamplesAreCodeBlocks();
    void microPythonCaptions_data();
    void microPythonCaptions();

private:
    TTestDialectHost fHost;
};

void TstShippedHelp::nodeMcuExamplesAreCodeBlocks_data()
{
    addPageRows(QStringLiteral("nodemcu"), QStringLiteral("*.md"));
}

// Classic Markdown makes a fence without an empty line inside into inline code beginning with
// "lua"; an indented block is a code block.
void TstShippedHelp::nodeMcuExamplesAreCodeBlocks()
{
    QFETCH(QString, path);
    const TLuaLanguage lua(fHost);
    QStringList lines = lua.readHelpFile(path);
    const int examples =
        int(lines.filter(QRegularExpression(QStringLiteral("^#+ Example"))).size());
    lua.help_Parse(lines, shippedHelp(QStringLiteral("nodemcu")));
    const QString html = lines.join(QLatin1Char('\n'));
    QVERIFY2(!html.contains(QLatin1String("```")), "a fence is left");
    QVERIFY2(!html.contains(QRegularExpression(QStringLiteral("<code[^>]*>lua\\b"))),
             "an example became inline code");
    const QRegularExpression exampleBlock(
        QStringLiteral("<h\\d>Examples?</h\\d>\\s*(<p>[^<]*</p>\\s*)?<pre><code>"));
    QCOMPARE(int(html.count(exampleBlock)), examples);
}

void TstShippedHelp::microPythonCaptions_data()
{
    addPageRows(QStringLiteral("micropython"), QStringLiteral("*.rst"));
}

void TstShippedHelp::microPythonCaptions()
{
    QFETCH(QString, path);
    const QString caption = TPythonLanguage(fHost).help_GetFileItemName(path);
    QVERIFY(!caption.isEmpty());
    QVERIFY2(!caption.contains(QLatin1String("--")), qPrintable(caption));
    QVERIFY2(caption.size() <= longestCaption, qPrintable(caption));
}

QTEST_GUILESS_MAIN(TstShippedHelp)
#include "tst_shippedhelp.moc"
