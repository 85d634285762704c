/*
 * Checks that HelpStyleSheet::forPalette recolours a fixed page style for a palette built from a
 * base colour and a text colour. On a white window the style must come back unchanged. Otherwise
 * the body background takes the base colour, and the code background stays on the base's side of
 * mid lightness. Every rule's text colour must reach a 4.5 contrast ratio against the base, and
 * values that are not colours must survive as written.
 */
#include "help/helpstylesheet.h"
#include "look/apppalette.h"

#include <QRegularExpression>
#include <QtTest>

namespace
{

const QString pageStyle =
    QStringLiteral("body {\n  font-size: 10pt;\n  color: #222222;\n"
                   "  background-color: #ffffff;\n}\n"
                   "h1 { color: #1d4f76; border-bottom: 1px solid #c8d3dc; }\n"
                   "code { color: #7a2b12; background-color: #f3f3f0; }\n");

// The colour a property of a rule has, as the style sheet writes it.
QColor valueOf(const QString &css, const QString &rule, const QString &property)
{
    // The lookbehind keeps "color" from matching inside "background-color", and [^;#]* skips a
    // border's width and style before the hex. For "h1" and "color" it captures #1d4f76. No match
    // gives an empty capture, which makes an invalid QColor.
    const QRegularExpression pattern(
        QRegularExpression::escape(rule) + QStringLiteral("\\s*\\{[^}]*?(?<![\\w-])") +
        QRegularExpression::escape(property) + QStringLiteral(":[^;#]*(#[0-9a-fA-F]{6})"));
    return QColor(pattern.match(css).captured(1));
}

} // namespace

// The help pages' colours follow the window's palette.
class TestHelpStyleSheet : public QObject
{
    Q_OBJECT
private slots:
    void followsThePalette_data();
    void followsThePalette();
};

void TestHelpStyleSheet::followsThePalette_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("unchanged");
    // A white window with black text must leave the style exactly as written.
    QTest::newRow("white window") << QColor(Qt::white) << QColor(Qt::black) << true;
    QTest::newRow("midnight") << QColor(0x1D, 0x23, 0x30) << QColor(0xD5, 0xDA, 0xE6) << false;
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white) << false;
}

void TestHelpStyleSheet::followsThePalette()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    QFETCH(bool, unchanged);
    const QPalette palette = TAppPalette::fromScheme({base, text, {}, {}});
    const QString css = HelpStyleSheet::forPalette(pageStyle, palette);
    if (unchanged)
        QCOMPARE(css, pageStyle);
    QCOMPARE(valueOf(css, "body", "background-color"), base);
    // Code blocks a shade off the page, on the same side.
    const QColor codeBackground = valueOf(css, "code", "background-color");
    QVERIFY(codeBackground.isValid());
    // A lightness below 128 counts as dark: the code background must be dark exactly when the base
    // is.
    QCOMPARE(codeBackground.lightness() < 128, base.lightness() < 128);
    // Each rule's text colour must reach a contrast ratio of 4.5 against the page's base.
    for (const QString &rule : {"body", "h1", "code"})
        QVERIFY2(TAppPalette::contrastRatio(valueOf(css, rule, "color"), base) >= 4.5,
                 qPrintable(rule));
    // What is not a colour stays as written.
    QVERIFY(css.contains("font-size: 10pt;"));
    QVERIFY(css.contains("border-bottom: 1px solid #"));
}

QTEST_MAIN(TestHelpStyleSheet)
#include "tst_helpstylesheet.moc"
