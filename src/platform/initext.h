#pragma once

#include <QByteArray>
#include <QStringList>

// The text of a settings file as the INI reader can take it. The reader stops at a NUL byte and
// knows only 8-bit text; a file that holds NUL bytes or is stored as UTF-16 is brought into a
// form it reads in full, and what had to be done is named, so that the original can be kept.
struct TIniText {
    QByteArray bytes;
    // What was wrong with the file ("NUL bytes", "UTF-16", "lines that are no setting");
    // empty for a sound file.
    QStringList damage;
};

TIniText readableIniText(const QByteArray &raw);
