#pragma once

#include "support/testfolders.h"
#include "support/testhttpserver.h"
#include "updater/updatersetup.h"
#include "updatesigner.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A program folder and an update service on 127.0.0.1 that lists files of it, the lists
// signed with a key pair of its own that setup() names.
class TUpdateFixture
{
public:
    static QString listPath() { return QStringLiteral("/cgi-bin/su.cgi"); }
    static QString signaturePath() { return listPath() + QStringLiteral(".sig"); }

    // The program folder is folder when given, else a fresh temporary one.
    explicit TUpdateFixture(const QString &folder = QString())
        : fProgramFolder(folder.isEmpty() ? fRoot.path() + QStringLiteral("/program/") : folder)
    {
        QDir().mkpath(fProgramFolder);
    }

    QString programFolder() const { return fProgramFolder; }
    QString path(const QString &relative) const { return programFolder() + relative; }
    // A file of the installed program, last changed long before the listed files.
    void install(const QString &relative, const QByteArray &content,
                 const QDateTime &changed = QDateTime(QDate(2017, 1, 1), QTime(0, 0)))
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        writeTextFile(path(relative), content);
        QFile file(path(relative));
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(changed, QFileDevice::FileModificationTime);
    }

    static QString sha256(const QByteArray &content)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    }
    // Lists a file of the new version, served at /files/<relative>; fields left out when given
    // as null text.
    void list(const QString &relative, const QByteArray &content, QString size = QString(),
              QString digest = QString())
    {
        if (size.isNull())
            size = QString::number(content.size());
        if (digest.isNull())
            digest = sha256(content);
        const QString served = QStringLiteral("/files/") + relative;
        server.respond(served, content);
        fAnswer += QStringLiteral(">%1\t%2\t20170910120000\t%3\t%4\r\n")
                       .arg(relative, server.url(served), size, digest);
        answer(fAnswer);
    }
    // The answer as it is, for answers list() cannot make.
    void answer(const QString &text)
    {
        fAnswer = text;
        TTestHttpServer::Response response;
        response.body = text.toUtf8();
        answer(response);
    }
    // The list as list() and answer() made it.
    QByteArray listed() const { return fAnswer.toUtf8(); }
    // The list served as response, its body signed.
    void answer(const TTestHttpServer::Response &response)
    {
        server.respond(listPath(), response);
        server.respond(signaturePath(), signer.sign(response.body));
    }

    TUpdaterSetup setup() const
    {
        TUpdaterSetup setup;
        setup.updateURL = server.url(listPath());
        setup.updatePublicKey = signer.publicKey();
        setup.programFolder = programFolder();
        setup.programPath = programFolder() + QStringLiteral("zarvex");
        setup.programPid = 0;
        setup.instanceName = QStringLiteral("zarvex-update-test");
        return setup;
    }
    int checkRequests() const { return server.requestsFor(listPath()).size(); }
    // What lies beside a fresh program folder: nothing, unless something was written outside it.
    QStringList besideProgramFolder() const
    {
        QStringList names =
            QDir(fRoot.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.removeOne(QStringLiteral("program"));
        return names;
    }

    TTestHttpServer server;
    TUpdateSigner signer;

private:
    QTemporaryDir fRoot;
    QString fProgramFolder;
    QString fAnswer;
};

// The peak of this process's resident memory so far, in KiB.
inline qint64 peakMemoryKiB()
{
    for (const QByteArray &line : readFileBytes(QStringLiteral("/proc/self/status")).split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}
