/*
 * Finds scheme files in the program folder and turns their file names into the settings dialog's
 * list. It also turns a name back into its file path.
 */
#include "colorschemes.h"

#include "platform/apppaths.h"

#include <QDir>

QString TColorSchemes::folder()
{
    return appPaths().programFolder + QStringLiteral("colors") + QDir::separator();
}

QStringList TColorSchemes::list(const QString &colorsFolder)
{
    QStringList names;
    bool hasDefault = false;
    const QDir dir(colorsFolder);
    const QStringList files = dir.entryList({QStringLiteral("*.ini")},
                                            QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &file : files) {
        // Text up to the first dot: "dark.blue.ini" gives "dark", so two files can yield the same
        // name.
        const QString name = file.section(QLatin1Char('.'), 0, 0);
        // Only the first DEFAULT match moves to the front; any later one stays in file order.
        if (!hasDefault && name.toUpper() == QLatin1String("DEFAULT")) {
            hasDefault = true;
            names.prepend(name);
        } else {
            names.append(name);
        }
    }
    // Prepended last, so the empty entry comes ahead of DEFAULT.
    names.prepend(QString());
    return names;
}

QString TColorSchemes::fileOf(const QString &name, const QString &colorsFolder)
{
    return colorsFolder + name + QStringLiteral(".ini");
}
