/*
 * Builds the service's request addresses from the configured endpoint: it adds the fixed program
 * query, a version tag and a value made from the local date and time, URL-encoded byte by byte in
 * the given code page. It also decides which fetched addresses are accepted.
 */
#include "updateaddresses.h"

#include "common/ansicodepage.h"

#include <QHostAddress>
#include <QLocale>

namespace
{

const QString fixedQuery = QStringLiteral("?action=files&software=Zarvex");
const QString version = QStringLiteral("0.78");
const QString build = QStringLiteral("170910");

QString serviceQuery(const QString &configured)
{
    QString address = configured;
    if (!address.contains(QLatin1String("http")))
        address.prepend(QStringLiteral("http://"));
    return address + fixedQuery;
}

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '@' || c == '_';
}

} // namespace

QString checkRequestAddress(const QString &configured, const QDateTime &now, int ansiCodePage)
{
    return serviceQuery(configured) + QStringLiteral("&ver=") + version + QLatin1Char('_') + build +
           QStringLiteral("&avoid_cashe=") + avoidCasheValue(now, ansiCodePage);
}

QString changeListAddress(const QString &configured)
{
    const QString address = serviceQuery(configured);
    // The fixed query already holds '?', so the change-list flag follows with '&'.
    return address + (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("get_info=yes");
}

QString downloadAddress(const QString &address, const QDateTime &now, int ansiCodePage)
{
    // '?' starts a query when the address has none; otherwise '&' is used, so "a/b?x=1" gives
    // "a/b?x=1&avoid_cashe=…".
    return address + (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
           QStringLiteral("avoid_cashe=") + avoidCasheValue(now, ansiCodePage);
}

QUrl signatureAddress(const QUrl &listAddress)
{
    QUrl address = listAddress;
    // The path is read encoded and set back tolerantly, so its escapes stay as they are:
    // "/list.txt" becomes "/list.txt.sig", and the query is untouched.
    address.setPath(listAddress.path(QUrl::FullyEncoded) + QStringLiteral(".sig"),
                    QUrl::TolerantMode);
    return address;
}

QString avoidCasheValue(const QDateTime &now, int ansiCodePage)
{
    const QLocale locale = QLocale::system();
    return urlEncodeAnsi(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                             locale.toString(now.time(), QLocale::LongFormat),
                         ansiCodePage);
}

QString urlEncodeAnsi(const QString &text, int ansiCodePage)
{
    const QByteArray bytes = TAnsiCodePage(ansiCodePage).encode(text);
    QString encoded;
    // Bytes in the code page are escaped, not characters. A byte of 0x80 or more is negative as a
    // char, fails keptAsIs and, cast to unsigned, gives two hex digits such as "%E9"; ':' gives
    // "%3A".
    for (const char c : bytes) {
        if (keptAsIs(c))
            encoded += QLatin1Char(c);
        else
            encoded += QStringLiteral("%%1")
                           .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'))
                           .toUpper();
    }
    return encoded;
}

bool isTrustedUpdateAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
