#pragma once

#include <QList>
#include <QString>
#include <optional>

// One line of the service's answer: a file of the new version. Missing trailing fields are
// empty.
struct TUpdateEntry {
    QString path;    // relative to the program folder, "/" between folders
    QString address; // where to download it
    QString date;    // "yyyymmddhhnnss"
    QString size;    // bytes, decimal
    QString digest;  // SHA-256 of the file, hexadecimal

    bool operator==(const TUpdateEntry &) const = default;
};

// The most files an answer may list; more than a program folder ever holds.
constexpr qsizetype maxUpdateEntries = 10000;

// The entries of an answer: its lines (CR LF or LF) of at least two characters that begin
// with ">", fields separated by tabs. Every other line is ignored. Nothing when the answer
// lists more than maxUpdateEntries files.
std::optional<QList<TUpdateEntry>> parseUpdateAnswer(const QString &answer);
