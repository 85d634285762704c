#include "openurl.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

QUrl urlForOpening(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A scheme of two letters or more ("C:" is a drive, not a scheme).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(trimmed).hasMatch())
        return QUrl(trimmed);
    return QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
}

bool openURL(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    return QDesktopServices::openUrl(urlForOpening(text));
}
