#pragma once

#include <QList>
#include <QString>

// A code page the conversion commands offer: its Windows number and its published description.
struct TCodePageEntry {
    int number;
    QString description;
};

// The 152 code pages of the code page dialog, in ascending order of number.
const QList<TCodePageEntry> &codePageList();
