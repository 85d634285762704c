/*
 * Supplies the publisher's address, read from the settings with a built-in fallback, and fills the
 * Help menu with web links that open in the browser.
 */
#include "helplinks.h"

#include "platform/openurl.h"
#include "platform/settingsvalues.h"

#include <QAction>
#include <QMenu>

namespace
{

const QString defaultHomePage = QStringLiteral("https://zarvex.dev/");

struct TWebLink {
    const char *objectName;
    QString caption;
    QString address; // empty: the publisher's address, read when chosen
};

} // namespace

QString publisherAddress()
{
    const QString address =
        ReadIniValue(QStringLiteral("Main"), QStringLiteral("HomePage"), QString()).trimmed();
    // A blank or whitespace-only setting falls back to the built-in page.
    return address.isEmpty() ? defaultHomePage : address;
}

void addHelpMenuLinks(QMenu &helpMenu)
{
    const TWebLink links[] = {
        {"actHomePage", QStringLiteral("Zarvex Home Page..."), QString()},
        {"actForum", QStringLiteral("ESP8266 Community Forum..."),
         QStringLiteral("https://www.esp8266.com/")},
        {"actCustomBuild", QStringLiteral("NodeMCU - Custom Build..."),
         QStringLiteral("https://nodemcu-build.com/")},
        {"actNodeMCUDocs", QStringLiteral("NodeMCU - Documentation..."),
         QStringLiteral("https://nodemcu.readthedocs.io/")},
        {"actMicroPythonDocs", QStringLiteral("MicroPython Documentation..."),
         QStringLiteral("https://docs.micropython.org/en/latest/esp8266/quickref.html")},
    };
    helpMenu.addSeparator();
    // Each entry's lambda captures its own address by value. An empty address is resolved only
    // when the entry is chosen, so a changed setting applies without rebuilding the menu.
    for (const TWebLink &link : links) {
        const QString address = link.address;
        QAction *entry = helpMenu.addAction(link.caption, &helpMenu, [address] {
            openURL(address.isEmpty() ? publisherAddress() : address);
        });
        entry->setObjectName(QLatin1String(link.objectName));
    }
}
