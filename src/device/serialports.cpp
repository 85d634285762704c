/*
 * Lists the serial port paths on offer and explains why a port will not open. The list joins the
 * ports QSerialPortInfo finds with the existing paths named in ZARVEX_PORTS, drops duplicates and
 * sorts them without regard to case. portHasDevice separates adapter-backed or environment-named
 * paths from ports that report no vendor identifier. portPermissionHint first uses the lock-file
 * helpers to ask whether another live process holds the port, and only then looks at the group
 * that owns the device node. Every call reads the environment and the system afresh; nothing is
 * cached.
 */
#include "serialports.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <algorithm>
#include <grp.h>
#include <sys/stat.h>

namespace
{

// The lock file the serial port library takes for devicePath: "LCK.." and the port's name (its
// path without "/dev/", each "/" as "_") in the first of the usual lock folders that is readable
// and holds the file or is writable.
QString portLockFilePath(const QString &devicePath)
{
    // Example: "/dev/ttyUSB0" gives "ttyUSB0" and the file name "/LCK..ttyUSB0";
    // "/dev/serial/by-id/x" gives "/LCK..serial_by-id_x".
    QString portName = devicePath;
    if (portName.startsWith(QLatin1String("/dev/")))
        portName.remove(0, 5);
    const QString fileName = QStringLiteral("/LCK..") + portName.replace(QLatin1Char('/'), '_');
    const QStringList folders{QStringLiteral("/var/lock"),
                              QStringLiteral("/etc/locks"),
                              QStringLiteral("/var/spool/locks"),
                              QStringLiteral("/var/spool/uucp"),
                              QStringLiteral("/tmp"),
                              QStringLiteral("/var/tmp"),
                              QStringLiteral("/var/lock/lockdev"),
                              QStringLiteral("/run/lock"),
                              QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    // The folders are tried in the listed order, so an existing lock in an earlier folder wins. A
    // folder that is readable but neither holds the file nor is writable is passed over. When no
    // folder qualifies the result is empty.
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        if (info.isReadable() && (QFile::exists(folder + fileName) || info.isWritable()))
            return folder + fileName;
    }
    return QString();
}

// Who holds the port's lock, "process 1234 (name)" when the lock file tells; empty when no
// other live process holds it.
QString portLockHolder(const QString &devicePath)
{
    const QString path = portLockFilePath(devicePath);
    // With no lock folder or no lock file there is no holder.
    if (path.isEmpty() || !QFile::exists(path))
        return QString();
    QLockFile lock(path);
    qint64 pid = 0;
    QString hostName;
    QString appName;
    // A lock file that cannot be parsed, or that names no process, still counts as held, by an
    // unnamed program.
    if (!lock.getLockInfo(&pid, &hostName, &appName) || pid <= 0)
        return QStringLiteral("another program");
    // A lock left by a process that has ended does not keep the port.
    if (pid == QCoreApplication::applicationPid() ||
        !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
        return QString();
    // /proc/<pid>/comm holds the running program's short name. When it is unreadable or empty, the
    // application name recorded in the lock is used instead, and with neither only the number is
    // shown.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    QString program = comm.open(QIODevice::ReadOnly)
                          ? QString::fromLocal8Bit(comm.readAll()).trimmed()
                          : QString();
    if (program.isEmpty())
        program = appName;
    return program.isEmpty() ? QStringLiteral("process %1").arg(pid)
                             : QStringLiteral("process %1 (%2)").arg(pid).arg(program);
}

} // namespace

QStringList environmentSerialPorts()
{
    QStringList ports;
    const QString extra = qEnvironmentVariable("ZARVEX_PORTS");
    // Empty segments, such as those from "::" or a trailing ":", are skipped, and a named path
    // that does not exist now is left out.
    for (const QString &path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(path))
            ports.append(path);
    }
    return ports;
}

QStringList machineSerialPorts()
{
    QStringList ports;
    // Only the exact value "1" leaves the machine's ports out; any other value keeps them.
    if (qEnvironmentVariable("ZARVEX_PORTS_ONLY") == QLatin1String("1"))
        return ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append(info.systemLocation());
    return ports;
}

QStringList joinSerialPorts(const QStringList &machine, const QStringList &environment)
{
    // removeDuplicates keeps the first copy, so a path found both ways appears once. The sort is
    // stable, so paths that differ only in case keep their machine-first order.
    QStringList ports = machine + environment;
    ports.removeDuplicates();
    std::stable_sort(ports.begin(), ports.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return ports;
}

QStringList listSerialPorts()
{
    return joinSerialPorts(machineSerialPorts(), environmentSerialPorts());
}

bool portHasDevice(const QString &devicePath)
{
    if (devicePath.isEmpty())
        return false;
    // A path from ZARVEX_PORTS counts as having a device without any look at USB identifiers.
    if (environmentSerialPorts().contains(devicePath))
        return true;
    const auto infos = QSerialPortInfo::availablePorts();
    return std::any_of(infos.begin(), infos.end(), [&](const QSerialPortInfo &info) {
        // Only a port that reports a vendor identifier counts.
        return info.systemLocation() == devicePath && info.hasVendorIdentifier();
    });
}

QString portPermissionHint(const QString &devicePath)
{
    // The library reports a port locked by another program as a permission error.
    if (const QString holder = portLockHolder(devicePath); !holder.isEmpty())
        return QStringLiteral("Cannot open \"%1\": the port is in use by %2.")
            .arg(devicePath, holder);
    QString group;
    struct stat info {
    };
    // When stat or getgrgid fails, the group stays empty and the generic message follows. A device
    // owned by root gets that message too, since joining root is no advice.
    if (::stat(QFile::encodeName(devicePath).constData(), &info) == 0) {
        if (const struct group *owner = ::getgrgid(info.st_gid))
            group = QString::fromLocal8Bit(owner->gr_name);
    }
    if (group.isEmpty() || group == QLatin1String("root"))
        return QStringLiteral("Cannot open \"%1\": permission denied. Ask for read and write "
                              "access to this device.")
            .arg(devicePath);
    return QStringLiteral("Cannot open \"%1\": permission denied. Add your user to the group "
                          "\"%2\" that owns it (sudo usermod -aG %2 $USER), then log in again.")
        .arg(devicePath, group);
}
