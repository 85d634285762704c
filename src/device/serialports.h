#pragma once

#include <QStringList>

// Device paths of the machine's serial ports, plus every path of the environment variable
// ZARVEX_PORTS (":"-separated) that exists, sorted as texts without regard to case. With
// ZARVEX_PORTS_ONLY=1 the machine's own ports are left out (a built-in port that nothing is
// plugged into would otherwise be the first one offered).
QStringList listSerialPorts();

// A line for the log when a port cannot be opened for lack of permission: which group owns
// the device and how the user joins it.
QString portPermissionHint(const QString &devicePath);
