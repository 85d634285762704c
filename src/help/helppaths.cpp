/*
 * Works out help folders, file extensions and the page for a word from the help root setting and
 * the dialect.
 */
#include "helppaths.h"

#include "platform/apppaths.h"
#include "platform/settingsvalues.h"

#include <QDir>
#include <QFileInfo>

QString helpRootFolder()
{
    // A setting of only spaces counts as unset. Native separators become "/" so that the folder
    // joins with the fixed "/" suffixes used below.
    QString folder =
        ReadIniValue(QStringLiteral("Main"), QStringLiteral("HelpFolder"), QString()).trimmed();
    if (folder.isEmpty())
        return appPaths().programFolder + QStringLiteral("help/");
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString helpFolderFor(TESPLanguage language)
{
    switch (language) {
    case lngLua:
        return helpRootFolder() + QStringLiteral("nodemcu/");
    case lngPython:
        return helpRootFolder() + QStringLiteral("micropython/");
    default:
        return QString();
    }
}

QString helpFileExtFor(TESPLanguage language)
{
    switch (language) {
    case lngLua:
        return QStringLiteral(".md");
    case lngPython:
        return QStringLiteral(".rst");
    default:
        return QString();
    }
}

QString luaHelpPage(const QString &pathToHelp, const QString &word)
{
    // The word goes into the path as given, for example "gpio" gives <pathToHelp>modules/gpio.md;
    // the empty-word check keeps "modules/.md" from ever being chosen.
    const QString page = pathToHelp + QStringLiteral("modules/") + word + QStringLiteral(".md");
    if (!word.isEmpty() && QFileInfo(page).isFile())
        return page;
    return pathToHelp + QStringLiteral("lua-developer-faq.md");
}

QString pythonHelpPage(const QString &pathToHelp, const QString &word)
{
    if (!word.isEmpty()) {
        const QString library = pathToHelp + QStringLiteral("library/");
        // Prefixes are tried in this order, so for "Pin", library/Pin.rst wins over
        // library/machine.Pin.rst.
        for (const QString &prefix :
             {QString(), QStringLiteral("machine."), QStringLiteral("pyb.")}) {
            const QString page = library + prefix + word + QStringLiteral(".rst");
            if (QFileInfo(page).isFile())
                return page;
        }
    }
    // Used both for an empty word and for a word with no library page.
    return pathToHelp + QStringLiteral("esp8266/quickref.rst");
}
