#pragma once

#include <QString>
#include <QStringList>

// The reStructuredText of the MicroPython documentation made ready for a Markdown converter.
// Lines to drop are replaced by removal marks (lines beginning with "|").

// Drops the blocks written for other ports: an ".. only::" directive that does not name
// port_esp8266 goes with every following line that begins with a space. The directive of an
// esp8266 block goes, its content stays.
void dropOtherPortBlocks(QStringList &lines);

// Turns the module, function, data, class and method directives into code lines between
// double backticks (functions, data and classes with their module's name) and removes the
// directives that have no place on the page. Returns the module's name, or empty text.
QString rewriteDirectives(QStringList &lines);

// Gives the directives left anywhere in text the module's name (empty when none is known).
QString prefixRemainingDirectives(QString text, const QString &module);
