#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The addresses the updater asks. The configured address is the service's endpoint; every
// request adds the fixed query that names the program.

// The check request: which files of this version are out of date.
QString checkRequestAddress(const QString &configured, const QDateTime &now, int ansiCodePage);
// The page that lists the changes of the new version.
QString changeListAddress(const QString &configured);
// A file's download address with a value that keeps caches from answering.
QString downloadAddress(const QString &address, const QDateTime &now, int ansiCodePage);
// Where the list's signature lies: the list's address with ".sig" after its path, same query.
QUrl signatureAddress(const QUrl &listAddress);

// The "avoid_cashe" value: the local date and time as the desktop writes them (short date,
// long time), URL-encoded.
QString avoidCasheValue(const QDateTime &now, int ansiCodePage);
// Letters, digits and "*-.@_" stay; every other byte of the text in the code page becomes
// "%" and two upper-case hexadecimal digits.
QString urlEncodeAnsi(const QString &text, int ansiCodePage);

// Nothing the updater fetches may be open to anyone on the way: the list, its signature, the
// change list and the files come over HTTPS, or plain HTTP from this machine's loopback
// address.
bool isTrustedUpdateAddress(const QUrl &url);
