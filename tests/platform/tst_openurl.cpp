/*
 * Tests urlForOpening and openURL. Web and mail addresses must pass through unchanged, while
 * absolute and relative paths become file URLs, with relative ones resolved against the current
 * folder. openURL hands the URL to QDesktopServices, and a TUrlCatcher registered for the URL's
 * scheme records it, so no program is started. Blank text must open nothing.
 */
#include "platform/openurl.h"

#include <QDesktopServices>
#include <QDir>
#include <QtTest>

// Receives what the desktop is asked to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed over, in order, so a test can check that exactly one was sent.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

class TestOpenUrl : public QObject
{
    Q_OBJECT
private slots:
    void addressesAndDocuments_data();
    void addressesAndDocuments();
    void emptyTextOpensNothing();
};

void TestOpenUrl::addressesAndDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web address") << "https://example.org/doc?a=1"
                                 << QUrl("https://example.org/doc?a=1");
    QTest::newRow("mail") << "mailto:someone@example.org" << QUrl("mailto:someone@example.org");
    QTest::newRow("absolute file")
        << "/tmp/read me.html" << QUrl::fromLocalFile("/tmp/read me.html");
    QTest::newRow("relative file")
        << "help/index.html"
        << QUrl::fromLocalFile(QDir::current().absoluteFilePath("help/index.html"));
}

void TestOpenUrl::addressesAndDocuments()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);
    QCOMPARE(urlForOpening(text), url);
    TUrlCatcher catcher;
    // The handler is registered per scheme and removed right after the call, before the comparison
    // below, so that a failed comparison cannot leave it registered.
    QDesktopServices::setUrlHandler(url.scheme(), &catcher, "open");
    QVERIFY(openURL(text));
    QDesktopServices::unsetUrlHandler(url.scheme());
    QCOMPARE(catcher.opened, QList<QUrl>{url});
}

void TestOpenUrl::emptyTextOpensNothing()
{
    // Text made only of spaces counts as empty and must report that nothing was opened.
    QVERIFY(!openURL(QStringLiteral("  ")));
}

QTEST_MAIN(TestOpenUrl)
#include "tst_openurl.moc"
