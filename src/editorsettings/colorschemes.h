#pragma once

#include <QString>
#include <QStringList>

// The colour schemes that come with the program: files "*.ini" in the folder "colors" of the
// program folder, each holding the sections "Editor", "SyntaxHighLight-" + language and
// "Editor-additional". A scheme is named by its file name up to the first ".".
class TColorSchemes
{
public:
    // The program folder's "colors" folder, ending with the separator.
    static QString folder();
    // The list the settings dialog offers: an empty entry (no scheme), "DEFAULT" (any case) when
    // there is one, then the others in the order the file system lists them.
    static QStringList list(const QString &colorsFolder = folder());
    // The file of a scheme: the folder, the name and ".ini".
    static QString fileOf(const QString &name, const QString &colorsFolder = folder());
};
