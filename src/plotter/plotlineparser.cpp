/*
 * Each line is matched against three forms in turn: a tuple, name:value pairs and bare numbers.
 * Each form is built once, on first use, as two patterns: one that must cover the whole line and
 * one for a single value. read() turns to the value pattern only once the whole-line pattern has
 * accepted the line.
 */
#include "plotlineparser.h"

#include <QRegularExpression>

namespace
{

// Possessive quantifiers throughout: a line that almost matches fails at once instead of
// backtracking over its blanks.
const QString number = QStringLiteral(R"([-+]?+(?:\d++(?:\.\d*+)?+|\.\d++)(?:[eE][-+]?+\d++)?+)");
const QString name = QStringLiteral(R"([A-Za-z_][A-Za-z0-9_]*+)");
const QString separator = QStringLiteral(R"((?:\s*+,\s*+|\s++))");
const QString pair = name + QStringLiteral(R"(\s*+:\s*+)") + number;

struct TLineForm {
    // The whole line, trimmed, in this form.
    QRegularExpression line;
    // One value of it; with two groups (name, number) for named values.
    QRegularExpression value;
};

// The \A and \z anchors make the pattern cover the whole string, so "12abc" fails instead of
// matching on its leading "12".
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"));
}

const TLineForm &tupleForm()
{
    static const TLineForm form{
        whole(QStringLiteral(R"(\(\s*+%1(?:\s*+,\s*+%1)*+\s*+,?+\s*+\))").arg(number)),
        QRegularExpression(number)};
    return form;
}

const TLineForm &pairsForm()
{
    static const TLineForm form{
        whole(QStringLiteral("%1(?:%2%1)*+").arg(pair, separator)),
        QRegularExpression(QStringLiteral(R"((%1)\s*+:\s*+(%2))").arg(name, number))};
    return form;
}

const TLineForm &numbersForm()
{
    static const TLineForm form{whole(QStringLiteral("%1(?:%2%1)*+").arg(number, separator)),
                                QRegularExpression(number)};
    return form;
}

std::optional<TPlotLine> read(const TLineForm &form, QStringView line)
{
    if (!form.line.match(line).hasMatch())
        return std::nullopt;
    // Only the pairs form's value pattern has two groups, so it captures "t" and "21.5" from
    // "t:21.5". The other forms take the whole match, group 0.
    const bool named = form.value.captureCount() == 2;
    const int numberGroup = named ? 2 : 0;
    TPlotLine result;
    auto values = form.value.globalMatch(line);
    while (values.hasNext()) {
        const QRegularExpressionMatch value = values.next();
        // The limit is checked before each append, so exactly MaxValues numbers pass, and one more
        // rejects the whole line.
        if (result.values.size() == TPlotLineParser::MaxValues)
            return std::nullopt;
        bool ok = false;
        result.values.append(value.capturedView(numberGroup).toDouble(&ok));
        if (!ok)
            return std::nullopt;
        if (named)
            result.names.append(value.captured(1));
    }
    return result;
}

// The prompts the firmwares leave at the start of the line a program prints next.
const QLatin1String prompts[] = {QLatin1String(">>> "), QLatin1String("> ")};

} // namespace

std::optional<TPlotLine> TPlotLineParser::parse(QStringView line)
{
    // The length is checked before trimming, so leading and trailing blanks count toward
    // MaxLineLength.
    if (line.size() > MaxLineLength)
        return std::nullopt;
    line = line.trimmed();
    for (const QLatin1String prompt : prompts) {
        if (line.startsWith(prompt)) {
            // Only one prompt is cut, because of the break: "> > 1" becomes "> 1", which fits no
            // form.
            line = line.sliced(prompt.size()).trimmed();
            break;
        }
    }
    if (line.isEmpty())
        return std::nullopt;
    // No line fits two forms: only tuples have parentheses and only pairs have names and colons.
    // The order only decides how soon a line is found.
    for (const TLineForm *form : {&tupleForm(), &pairsForm(), &numbersForm()}) {
        if (std::optional<TPlotLine> result = read(*form, line))
            return result;
    }
    return std::nullopt;
}
