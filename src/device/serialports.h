#pragma once

#include <QStringList>

// Device paths of the machine's serial ports, plus every path of the environment variable
// ZARVEX_PORTS (":"-separated) that exists, sorted as texts without regard to case. With
// ZARVEX_PORTS_ONLY=1 the machine's own ports are left out (a built-in port that nothing is
// plugged into would otherwise be the first one offered).
QStringList listSerialPorts();
// The two parts of that list: the machine's own ports (none with ZARVEX_PORTS_ONLY=1), which
// take a scan of the system's devices, and the paths of ZARVEX_PORTS that exist, which are
// cheap to look at; and the two joined as listSerialPorts() gives them.
QStringList machineSerialPorts();
QStringList environmentSerialPorts();
QStringList joinSerialPorts(const QStringList &machine, const QStringList &environment);

// True when a device is known to be behind the port: a USB serial adapter, or a path named in
// ZARVEX_PORTS. A built-in serial port opens with nothing plugged in, so only these are worth
// connecting to without being asked.
bool portHasDevice(const QString &devicePath);

// A line for the log when a port cannot be opened for lack of permission: the process that
// holds the port's lock when another program has it open, else which group owns the device
// and how the user joins it.
QString portPermissionHint(const QString &devicePath);
