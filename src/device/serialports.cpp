#include "serialports.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <grp.h>
#include <sys/stat.h>

QStringList environmentSerialPorts()
{
    QStringList ports;
    const QString extra = qEnvironmentVariable("ZARVEX_PORTS");
    for (const QString &path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QFileInfo::exists(path))
            ports.append(path);
    }
    return ports;
}

QStringList machineSerialPorts()
{
    QStringList ports;
    if (qEnvironmentVariable("ZARVEX_PORTS_ONLY") == QLatin1String("1"))
        return ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append(info.systemLocation());
    return ports;
}

QStringList joinSerialPorts(const QStringList &machine, const QStringList &environment)
{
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
    if (environmentSerialPorts().contains(devicePath))
        return true;
    const auto infos = QSerialPortInfo::availablePorts();
    return std::any_of(infos.begin(), infos.end(), [&](const QSerialPortInfo &info) {
        return info.systemLocation() == devicePath && info.hasVendorIdentifier();
    });
}

QString portPermissionHint(const QString &devicePath)
{
    QString group;
    struct stat info {
    };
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
