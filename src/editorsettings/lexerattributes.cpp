/*
 * Names each highlighter's token classes (attributes) and the control's style numbers each one
 * colours: Lua and Python use fixed lists, and every other lexer gets attributes built from its
 * style descriptions. of() picks between these, and defaults, attributeForStyle and the settings
 * dialog's lists all rest on its result and its order. languageOf gives the settings-section name
 * that defaults stamps on its colours and that sampleSource switches on; displayNameOf gives the
 * name shown to a user.
 */
#include "lexerattributes.h"

#include "editorsettings/editorsettings.h"
#include "editorsettings/qtcolors.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexerpython.h>

#include <algorithm>

namespace
{

// The name of the attribute for plain text in both fixed lists, and the first choice
// attributeForStyle falls back to for a style no attribute names.
const QString whitespaceAttribute = QStringLiteral("Space");

// Several style numbers can share one attribute: the library functions and keyword sets 5 to 8 all
// take the "Library" colours, and four string styles take "String".
QList<TLexerAttribute> luaAttributes()
{
    using L = QsciLexerLua;
    return {
        {QStringLiteral("Comment"), {L::Comment, L::LineComment}},
        {QStringLiteral("Identifier"), {L::Identifier}},
        {QStringLiteral("ReservedWord"), {L::Keyword}},
        {QStringLiteral("Library"),
         {L::BasicFunctions, L::StringTableMathsFunctions, L::CoroutinesIOSystemFacilities,
          L::KeywordSet5, L::KeywordSet6, L::KeywordSet7, L::KeywordSet8}},
        {whitespaceAttribute, {L::Default}},
        {QStringLiteral("String"), {L::String, L::Character, L::LiteralString, L::UnclosedString}},
    };
}

// The four triple-quoted string styles, plain and f-string, all count as "DocString", while the
// other quoted strings fall under "String".
QList<TLexerAttribute> pythonAttributes()
{
    using P = QsciLexerPython;
    return {
        {QStringLiteral("ClassName"), {P::ClassName}},
        {QStringLiteral("Comment"), {P::Comment, P::CommentBlock}},
        {QStringLiteral("Decorator"), {P::Decorator}},
        {QStringLiteral("DocString"),
         {P::TripleSingleQuotedString, P::TripleDoubleQuotedString, P::TripleSingleQuotedFString,
          P::TripleDoubleQuotedFString}},
        {QStringLiteral("FunctionName"), {P::FunctionMethodName}},
        {QStringLiteral("Identifier"), {P::Identifier}},
        {QStringLiteral("NonReservedKeyword"), {P::HighlightedIdentifier}},
        {QStringLiteral("Number"), {P::Number}},
        {QStringLiteral("ReservedWord"), {P::Keyword}},
        {whitespaceAttribute, {P::Default}},
        {QStringLiteral("String"),
         {P::DoubleQuotedString, P::SingleQuotedString, P::UnclosedString, P::DoubleQuotedFString,
          P::SingleQuotedFString}},
        {QStringLiteral("Symbol"), {P::Operator}},
    };
}

// The styles worth a colour of their own: the control's inactive (preprocessor-disabled)
// variants and the HTML lexer's server-side languages are left out.
int lastStyleShown(const QsciLexer &lexer)
{
    if (qobject_cast<const QsciLexerHTML *>(&lexer))
        return 52; // HTML and its client-side script
    // Every other lexer is scanned up to style 63 inclusive.
    return 63;
}

// A style's description as a key name: its words capitalized and joined ("Double-quoted string"
// gives "DoubleQuotedString"), with only letters, digits and "_" left.
QString attributeName(QString description)
{
    // The replacements run before the scan, which would otherwise drop "+", "#" and "@": "C#
    // verbatim string" becomes "CSharp verbatim string" and then "CSharpVerbatimString", and "@"
    // turns into a word "At".
    description.replace(QStringLiteral("C++"), QStringLiteral("Cpp"));
    description.replace(QStringLiteral("C#"), QStringLiteral("CSharp"));
    description.replace(QLatin1Char('@'), QStringLiteral("At "));
    QString name;
    bool wordStart = true;
    for (const QChar c : std::as_const(description)) {
        // Any other character ends a word and is dropped; runs of them collapse, and letters
        // inside a word keep their case.
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) {
            wordStart = true;
            continue;
        }
        name += wordStart ? c.toUpper() : c;
        wordStart = false;
    }
    return name;
}

QList<TLexerAttribute> describedAttributes(const QsciLexer &lexer)
{
    QList<TLexerAttribute> attributes;
    // Styles are visited in ascending order, so an attribute's first style is its lowest one, and
    // attributes appear in the order their first styles do.
    for (int style = 0; style <= lastStyleShown(lexer); ++style) {
        const QString name = attributeName(lexer.description(style));
        // A style with an empty description, or one made only of dropped characters, gets no
        // attribute.
        if (name.isEmpty())
            continue;
        // Two styles of one description share the attribute.
        auto same = std::find_if(attributes.begin(), attributes.end(),
                                 [&](const TLexerAttribute &a) { return a.name == name; });
        // Matching is by the built name, so descriptions that differ only in punctuation or
        // spacing also merge.
        if (same != attributes.end())
            same->styles.append(style);
        else
            attributes.append({name, {style}});
    }
    return attributes;
}

} // namespace

// Only C++, C# and CSS are renamed; any other language name from the lexer is returned as it is.
QString TLexerAttributes::languageOf(const QsciLexer &lexer)
{
    const QString language = QLatin1String(lexer.language());
    if (language == QLatin1String("C++"))
        return QStringLiteral("CandCPlusPlus");
    if (language == QLatin1String("C#"))
        return QStringLiteral("CSharp");
    if (language == QLatin1String("CSS"))
        return QStringLiteral("CascadingStyleSheet");
    return language;
}

QString TLexerAttributes::displayNameOf(const QsciLexer &lexer)
{
    const QString language = QLatin1String(lexer.language());
    return language == QLatin1String("C++") ? QStringLiteral("C/C++") : language;
}

QList<TLexerAttribute> TLexerAttributes::of(const QsciLexer &lexer)
{
    // The concrete lexer class, checked with qobject_cast, decides whether a fixed list applies;
    // every other class gets its described attributes.
    if (qobject_cast<const QsciLexerLua *>(&lexer))
        return luaAttributes();
    if (qobject_cast<const QsciLexerPython *>(&lexer))
        return pythonAttributes();
    return describedAttributes(lexer);
}

TSyntaxColors TLexerAttributes::defaults(const QsciLexer &lexer)
{
    TSyntaxColors colors{languageOf(lexer), {}};
    for (const TLexerAttribute &attribute : of(lexer)) {
        // The first listed style stands for the whole attribute; every list has at least one
        // style, since fixed entries each name one and described entries start with the style that
        // made them.
        const int style = attribute.styles.first();
        // Of the default font only bold and italic are kept, so a default underline or strike-out
        // is not stored; the background is none and the foreground is the lexer's own colour.
        colors.attributes.append(
            {attribute.name, ColorValues::clNone, QtColors::toValue(lexer.defaultColor(style)),
             QtColors::styleOf(lexer.defaultFont(style)) & (fsBold | fsItalic)});
    }
    return colors;
}

QString TLexerAttributes::attributeForStyle(const QsciLexer &lexer, int style)
{
    const QList<TLexerAttribute> attributes = of(lexer);
    // An attribute that lists style itself wins; the lists are searched in of() order, so with a
    // shared style the first attribute takes it.
    for (const TLexerAttribute &attribute : attributes) {
        if (attribute.styles.contains(style))
            return attribute.name;
    }
    // Failing that, the first attribute that is "Space" or that colours style 0 is taken; with no
    // such attribute the result is an empty string.
    for (const TLexerAttribute &attribute : attributes) {
        if (attribute.name == whitespaceAttribute || attribute.styles.contains(0))
            return attribute.name;
    }
    return QString();
}

QString TLexerAttributes::sampleSource(const QsciLexer &lexer)
{
    // The match is on the settings name from languageOf, so the C++ lexer is found as
    // "CandCPlusPlus".
    const QString language = languageOf(lexer);
    if (language == QLatin1String("Lua"))
        return QStringLiteral("-- blink the LED on pin 4\n"
                              "local pin, on = 4, false\n"
                              "gpio.mode(pin, gpio.OUTPUT)\n"
                              "tmr.create():alarm(500, tmr.ALARM_AUTO, function()\n"
                              "  on = not on\n"
                              "  gpio.write(pin, on and gpio.HIGH or gpio.LOW)\n"
                              "  print(\"LED \" .. tostring(on))\n"
                              "end)\n");
    if (language == QLatin1String("Python"))
        return QStringLiteral("# blink the LED on pin 2\n"
                              "import machine, time\n\n"
                              "class Blinker:\n"
                              "    \"\"\"Switches a pin on and off.\"\"\"\n"
                              "    def __init__(self, pin=2):\n"
                              "        self.led = machine.Pin(pin, machine.Pin.OUT)\n\n"
                              "    @staticmethod\n"
                              "    def run(times=10):\n"
                              "        for n in range(times):\n"
                              "            print('blink', n * 0.5)\n"
                              "            time.sleep(0.5)\n");
    if (language == QLatin1String("CandCPlusPlus"))
        return QStringLiteral("#include <ESP8266WiFi.h>\n\n"
                              "// connect and report the address\n"
                              "void setup() {\n"
                              "  Serial.begin(115200);\n"
                              "  WiFi.begin(\"ssid\", \"secret\");\n"
                              "  int tries = 0;\n"
                              "  while (WiFi.status() != WL_CONNECTED && ++tries < 20)\n"
                              "    delay(500);\n"
                              "  Serial.println(WiFi.localIP());\n"
                              "}\n");
    if (language == QLatin1String("Perl"))
        return QStringLiteral("#!/usr/bin/perl\n"
                              "# count the lines of a log\n"
                              "use strict;\n"
                              "my %seen;\n"
                              "while (my $line = <STDIN>) {\n"
                              "    $seen{$1}++ if $line =~ /^(\\w+):/;\n"
                              "}\n"
                              "print \"$_ $seen{$_}\\n\" for sort keys %seen;\n");
    if (language == QLatin1String("HTML"))
        return QStringLiteral("<!DOCTYPE html>\n"
                              "<html>\n"
                              "<!-- the board's status page -->\n"
                              "<body class=\"status\">\n"
                              "  <h1>Heap: <span id=\"heap\">0</span></h1>\n"
                              "  <script>\n"
                              "    var heap = 40960; // bytes\n"
                              "    document.getElementById('heap').textContent = heap;\n"
                              "  </script>\n"
                              "</body>\n"
                              "</html>\n");
    if (language == QLatin1String("JavaScript"))
        return QStringLiteral("// poll the board every second\n"
                              "function poll(url) {\n"
                              "  var tries = 0;\n"
                              "  setInterval(function () {\n"
                              "    fetch(url).then(r => r.json())\n"
                              "      .then(data => console.log('heap', data.heap, ++tries));\n"
                              "  }, 1000);\n"
                              "}\n");
    if (language == QLatin1String("CascadingStyleSheet"))
        return QStringLiteral("/* the status page */\n"
                              "body.status {\n"
                              "  font-family: monospace;\n"
                              "  color: #203040;\n"
                              "  margin: 12px;\n"
                              "}\n"
                              "#heap:hover { font-weight: bold; }\n");
    // Any language without a sample of its own, such as CSharp, gets this one-line text.
    return QStringLiteral("// a sample text\n");
}
