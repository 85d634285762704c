/*
 * Prepares the lines of MicroPython's reStructuredText documentation for a Markdown converter by
 * rewriting them in place. dropOtherPortBlocks puts a removal mark on every line of a block meant
 * for another port. rewriteDirectives turns module and member directives into double-backtick code
 * lines and returns the last module name it met. prefixRemainingDirectives takes such a name and
 * gives it to the directives still in the joined text. Dropped lines are replaced by marks rather
 * than erased, so the list keeps its length.
 */
#include "restdirectives.h"

namespace
{

const QString removeMark = QStringLiteral("|removeme");
const QString directiveRemoveMark = QStringLiteral("|--removeme--");
const QString codeMark = QStringLiteral("``");

// The text after directive in line, or nothing when the line does not hold it.
bool restAfter(const QString &line, const QString &directive, QString &rest)
{
    // indexOf finds the directive anywhere in the line, so an indented directive matches as well;
    // on a miss rest is left as it was.
    const qsizetype at = line.indexOf(directive);
    if (at < 0)
        return false;
    rest = line.mid(at + directive.size());
    return true;
}

} // namespace

void dropOtherPortBlocks(QStringList &lines)
{
    bool skipping = false;
    for (QString &line : lines) {
        // A skipped block ends at the first line that does not begin with a space, so an empty
        // line ends it too.
        if (skipping && !line.startsWith(QLatin1Char(' ')))
            skipping = false;
        // The directive line is always marked. An esp8266 directive goes alone and its content
        // stays; any other starts skipping its block.
        if (line.contains(QStringLiteral(".. only::"))) {
            if (line.contains(QStringLiteral(".. only:: port_esp8266")))
                line = removeMark;
            else
                skipping = true;
        }
        if (skipping)
            line = removeMark;
    }
}

QString rewriteDirectives(QStringList &lines)
{
    QString module;
    // prefix reads module at each call, so every directive takes the latest module or
    // currentmodule line above it: after module machine, ".. class:: Pin(id)" becomes a code line
    // "class machine.Pin(id)".
    const auto prefix = [&module] {
        return module.isEmpty() ? QString() : module + QLatin1Char('.');
    };
    for (QString &line : lines) {
        QString rest;
        if (restAfter(line, QStringLiteral(".. module:: "), rest) ||
            restAfter(line, QStringLiteral(".. currentmodule:: "), rest)) {
            module = rest;
            // Dropped directive lines get the --removeme-- mark, unlike the plain mark of
            // dropOtherPortBlocks.
            line = directiveRemoveMark;
        } else if (line.contains(QStringLiteral("   :synopsis: "))) {
            line = directiveRemoveMark;
        } else if (const qsizetype at = line.indexOf(QStringLiteral(":mod:")); at >= 0) {
            // Only the first ":mod:" of a line is removed, leaving its backticked name, and that
            // line is not tested for the directives below.
            line.remove(at, 5);
        } else if (restAfter(line, QStringLiteral(".. function:: "), rest) ||
                   restAfter(line, QStringLiteral(".. data:: "), rest)) {
            line = codeMark + prefix() + rest + codeMark;
        } else if (restAfter(line, QStringLiteral(".. class:: "), rest)) {
            line = codeMark + QStringLiteral("class ") + prefix() + rest + codeMark;
        } else if (restAfter(line, QStringLiteral(".. method:: "), rest)) {
            // Methods get no module prefix.
            line = codeMark + rest + codeMark;
        } else if (line.contains(QStringLiteral(".. _quickref:")) ||
                   line.contains(QStringLiteral(".. image::"))) {
            // Labels and images are emptied, not marked, so an empty line stays in their place.
            line.clear();
        }
    }
    return module;
}

QString prefixRemainingDirectives(QString text, const QString &module)
{
    const QString name = module.isEmpty() ? QString() : module + QLatin1Char('.');
    // Matching ignores case. With module "os", ".. function:: stat(path)" becomes "os.stat(path)";
    // with no module, the directive simply disappears.
    text.replace(QStringLiteral(".. function:: "), name, Qt::CaseInsensitive);
    text.replace(QStringLiteral(".. data:: "), name, Qt::CaseInsensitive);
    text.replace(QStringLiteral(".. class:: "), QStringLiteral("class ") + name,
                 Qt::CaseInsensitive);
    return text;
}
