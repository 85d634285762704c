#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Puts a port path into ZARVEX_PORTS for the guard's lifetime. Port discovery closes an open
// port whose path it does not list, so a test's board must be listed like a real one.
class TListedPort
{
public:
    explicit TListedPort(const QString &path) : fOld(qgetenv("ZARVEX_PORTS"))
    {
        QByteArray ports = QFile::encodeName(path);
        if (!fOld.isEmpty())
            ports += ':' + fOld;
        qputenv("ZARVEX_PORTS", ports);
    }
    ~TListedPort()
    {
        if (fOld.isEmpty())
            qunsetenv("ZARVEX_PORTS");
        else
            qputenv("ZARVEX_PORTS", fOld);
    }
    TListedPort(const TListedPort &) = delete;
    TListedPort &operator=(const TListedPort &) = delete;

private:
    QByteArray fOld;
};
