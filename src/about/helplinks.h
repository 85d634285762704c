#pragma once

#include <QString>

class QMenu;

// The publisher's home page: the setting "HomePage" of section "Main", else the project's
// own page.
QString publisherAddress();

// The Help menu's web pages, after a separator: the publisher's site, the ESP8266 community
// forum, the custom NodeMCU build service, the NodeMCU documentation and the MicroPython
// documentation of the ESP8266 port. Each opens in the user's browser.
void addHelpMenuLinks(QMenu &helpMenu);
