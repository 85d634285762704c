#pragma once

#include <QString>
#include <QUrl>

// The address or document the desktop opens for text: a web or mail address as it stands, a
// path (absolute or relative to the current folder) as a local file.
QUrl urlForOpening(const QString &text);

// Asks the desktop to open an address or document with its usual program; false when nothing
// could open it.
bool openURL(const QString &text);
