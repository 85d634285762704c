/*
 * Splits the answer at CR LF and returns the first failure found. A line starting "Traceback"
 * yields the last non-blank line after it that is not a ">>>" prompt. Otherwise the first line
 * that is "nil" or matches the error pattern is returned.
 */
#include "boardanswer.h"

#include <QRegularExpression>
#include <QStringList>

QString boardErrorMessage(const QString &answer)
{
    const QStringList lines = answer.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1String("Traceback"))) {
            // The exception's own line closes the traceback; the prompt may follow it.
            for (qsizetype last = lines.size() - 1; last > i; --last) {
                const QString candidate = lines.at(last).trimmed();
                if (!candidate.isEmpty() && !candidate.startsWith(QLatin1String(">>>")))
                    return candidate;
            }
            // Only blanks or prompts follow the traceback, so its own first line is the message.
            return line;
        }
        static const QRegularExpression errorLine(
            QStringLiteral("^(stdin:|lua:|Error\\b|\\w*Error: )"));
        if (line == QLatin1String("nil") || errorLine.match(line).hasMatch())
            return line;
    }
    return QString();
}
