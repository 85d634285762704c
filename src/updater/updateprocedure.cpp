/*
 * Drives one update from check to install. check fetches the file list and its signature under one
 * deadline, verifies the list with the configured key and builds fFiles; downloadAll then requires
 * a size and a digest for each file before fetching any, and UpdateFile downloads each to a ".new"
 * file, checks its size and SHA-256 and adds its move to fScript; ExecApplication finally starts
 * an external installer or the script. Every request goes through the one client, so cancel can
 * abort whichever is running, and fCanceled silences the check and download failure messages.
 */
#include "updateprocedure.h"

#include "platform/instancecheck.h"
#include "platform/messages.h"
#include "updateaddresses.h"
#include "updatesignature.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace
{

const QString checkFailedText = QStringLiteral("Ooops! Cannot check for new version.\r\rError: %1");
const QString refusedPathText =
    QStringLiteral("Ooops. The update list names \"%1\", which is not a file inside the "
                   "program folder. The procedure will be canceled.");
const QString anotherCopyText =
    QStringLiteral("Warning,\rThe new version cannot be loaded because another copy Zarvex is "
                   "started.\rWould you like to try again?");
const QString noDigestText =
    QStringLiteral("Ooops. The file \"%1\" has no SHA-256 digest in the update list. The "
                   "procedure will be canceled.");
const QString downloadFailedText =
    QStringLiteral("Ooops. The file \"%1\" cannot be downloaded. The procedure will be canceled.");
const QString missingText = QStringLiteral("Ooops. The file \"%1\" is missing.");
const QString sizeText =
    QStringLiteral("Ooops. The file size of \"%1\" is different than the distribution file size.");
const QString digestText = QStringLiteral(
    "Ooops. The SHA-256 digest of \"%1\" is different than the distribution file digest.");
const QString cannotUpdateText = QStringLiteral("Ooops. Cannot update the file \"%1\".");
const QString cannotStartText = QStringLiteral("Ooops. The update cannot be started.\r\rError: %1");
const QString noSizeText =
    QStringLiteral("Ooops. The file \"%1\" has no size in the update list. The procedure will "
                   "be canceled.");
const QString httpsOnlyText =
    QStringLiteral("must use HTTPS (plain HTTP only on this machine's loopback address)");
const QString noKeyText =
    QStringLiteral("The update list cannot be checked: no public key is set (UpdatePublicKey in "
                   "the section Main).");
const QString malformedKeyText =
    QStringLiteral("The update list cannot be checked: UpdatePublicKey is not the Base64 of a "
                   "32-byte Ed25519 public key.");
const QString unsignedText = QStringLiteral("The update list is not signed: %1");
const QString badSignatureText =
    QStringLiteral("The signature of the update list does not match it: the list is refused.");
const QString tooManyFilesText =
    QStringLiteral("The update list names more than %1 files: the list is refused.");

// The signature is Base64 of 64 bytes: anything much longer is not one.
constexpr qint64 maxSignatureBytes = 4096;

bool isDigest(const QString &text)
{
    // The digest is taken after trimming, and either letter case is accepted; UpdateFile lowers it
    // before comparing, as toHex writes lower case.
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return sha256.match(text.trimmed()).hasMatch();
}

QString fileDigest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An empty result on open or read failure can never match a digest that passed isDigest.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool writeWhole(const QString &path, const QByteArray &content, QString &error)
{
    QFile file(path);
    // Flushing before the check makes a write error show here rather than at close, where it would
    // go unseen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size() || !file.flush()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

TUpdateProcedure::TUpdateProcedure(const TUpdaterSetup &setup, QObject *parent)
    : QObject(parent), fSetup(setup)
{
    // The other paths are made by plain concatenation, such as programFolder + "REMOVEME.sh", so
    // the slash must be there.
    if (!fSetup.programFolder.endsWith(QLatin1Char('/')))
        fSetup.programFolder += QLatin1Char('/');
}

QString TUpdateProcedure::scriptPath() const
{
    return fSetup.programFolder + QStringLiteral("REMOVEME.sh");
}

bool TUpdateProcedure::skipRequested() const
{
    // Only the first argument counts: "-n" anywhere else does not skip.
    return !fSetup.arguments.isEmpty() && fSetup.arguments.first() == QLatin1String("-n");
}

void TUpdateProcedure::setStatus(const QString &text)
{
    emit statusChanged(text);
}

bool TUpdateProcedure::refuse(const QString &text)
{
    // Always false, so a step can end with return refuse(...).
    MyMessageDlg(text, TMsgDlgType::Error, TMsgDlgButtons::OK);
    return false;
}

bool TUpdateProcedure::checkFailed(const QString &reason)
{
    setStatus(QStringLiteral("Cannot check for new version: ") + reason);
    // A failure caused by cancel is reported only in the status.
    if (!silent_mode && !fCanceled)
        MyShowMessage(checkFailedText.arg(reason));
    return false;
}

bool TUpdateProcedure::downloadFailed(const QString &localPath, const QString &reason)
{
    if (!fCanceled)
        MyShowMessage(downloadFailedText.arg(localPath + QStringLiteral("; ") + reason));
    return false;
}

void TUpdateProcedure::setTimeouts(int answerDeadlineMs, int downloadSilenceMs)
{
    fAnswerDeadline = answerDeadlineMs;
    fDownloadSilence = downloadSilenceMs;
}

TUpdateHttpResult TUpdateProcedure::fetchAnswer(const QUrl &address, QIODevice &sink,
                                                qint64 maxBytes, const QDeadlineTimer &deadline)
{
    TUpdateRequestLimits limits;
    limits.maxBytes = maxBytes;
    limits.deadline = deadline;
    // Passing the same check as the redirect check makes every redirect target meet the rule the
    // first address met.
    return fClient.get(address, sink, limits, isTrustedUpdateAddress);
}

TUpdateHttpResult TUpdateProcedure::fetchChangeList(QIODevice &page)
{
    const QUrl address(changeListAddress(fSetup.updateURL));
    if (!isTrustedUpdateAddress(address)) {
        TUpdateHttpResult refused;
        refused.error = QStringLiteral("The update address ") + httpsOnlyText + QLatin1Char('.');
        return refused;
    }
    // The change list gets its own deadline, apart from the check's.
    return fetchAnswer(address, page, maxAnswerBytes, QDeadlineTimer(fAnswerDeadline));
}

void TUpdateProcedure::cancel()
{
    fCanceled = true;
    fClient.abort();
}

bool TUpdateProcedure::check()
{
    setStatus(QStringLiteral("Check for new version."));
    // Cleared first, so a check that fails leaves no list from an earlier one.
    fFiles.clear();
    const QUrl address(checkRequestAddress(fSetup.updateURL, fClock(), fSetup.ansiCodePage));
    if (!isTrustedUpdateAddress(address)) {
        // A setting to correct, so it is told at start-up too.
        MyShowMessage(checkFailedText.arg(QStringLiteral("The update address ") + httpsOnlyText +
                                          QStringLiteral(": ") + fSetup.updateURL));
        return false;
    }
    // The key is judged before any request, so a missing or malformed key costs no network time.
    const TUpdateSignature signature(fSetup.updatePublicKey);
    if (signature.keyState() == TUpdateSignature::TKeyState::Missing)
        return checkFailed(noKeyText);
    if (signature.keyState() == TUpdateSignature::TKeyState::Malformed)
        return checkFailed(malformedKeyText);

    // The list and its signature share one deadline: together they hold the start-up.
    const QDeadlineTimer deadline(fAnswerDeadline);
    QBuffer list;
    list.open(QIODevice::WriteOnly);
    // Example: with the default 20000 ms, a list that takes 15000 ms leaves about 5000 ms for the
    // signature.
    TUpdateHttpResult result = fetchAnswer(address, list, maxAnswerBytes, deadline);
    if (!result.ok)
        return checkFailed(result.error);
    QBuffer listSignature;
    listSignature.open(QIODevice::WriteOnly);
    // The signature comes from an address made from the list's own, under the same deadline and a
    // cap of maxSignatureBytes.
    result = fetchAnswer(signatureAddress(address), listSignature, maxSignatureBytes, deadline);
    if (!result.ok)
        return checkFailed(unsignedText.arg(result.error));
    // The signature covers the raw bytes as received; they are parsed only after they verify.
    if (!signature.verifies(list.data(), listSignature.data()))
        return checkFailed(badSignatureText);

    const auto entries = parseUpdateAnswer(QString::fromUtf8(list.data()));
    if (!entries)
        return checkFailed(tooManyFilesText.arg(maxUpdateEntries));
    // Only entries that differ from the local files land in fFiles (see updateReason).
    fFiles.build(*entries, fSetup.programFolder);
    // A refused path ends the update with an error message even in silent mode, unlike the
    // failures above.
    if (!fFiles.refusedPath.isEmpty())
        return refuse(refusedPathText.arg(fFiles.refusedPath));
    return fFiles.count() > 0;
}

bool TUpdateProcedure::mayReplaceFiles()
{
    if (firstInstance)
        return true;
    // Asks again after each Yes until the instance check succeeds; No gives up.
    while (MyMessageDlg(anotherCopyText, TMsgDlgType::Confirmation, TMsgDlgButtons::YesNo) ==
           TModalResult::Yes) {
        if (IsFirstInstance(fSetup.instanceName, false))
            return true;
    }
    return false;
}

bool TUpdateProcedure::listedSizesAndDigestsComplete()
{
    for (int i = 0; i < fFiles.count(); ++i) {
        // Sizes are checked before digests for each file, and the first gap stops the loop, naming
        // that file.
        if (listedSize(i) < 0)
            return refuse(noSizeText.arg(fFiles.needUpdateLocalFile.at(i)));
        if (!isDigest(fFiles.needUpdateFileDigest.at(i)))
            return refuse(noDigestText.arg(fFiles.needUpdateLocalFile.at(i)));
    }
    return true;
}

qint64 TUpdateProcedure::listedSize(int index) const
{
    bool isNumber = false;
    // Example: " 1024 " gives 1024; "abc" or "-5" gives -1, which listedSizesAndDigestsComplete
    // refuses.
    const qint64 size = fFiles.needUpdateFileSize.at(index).trimmed().toLongLong(&isNumber);
    return isNumber && size >= 0 ? size : -1;
}

bool TUpdateProcedure::downloadAll()
{
    // Resets the script and its label counter before anything else, so blocks from an earlier run
    // do not remain.
    fScript.start();
    // Nothing is fetched for an update that could not be checked in full: the size bounds
    // the download, the digest vouches for it.
    if (!listedSizesAndDigestsComplete())
        return false;
    for (int i = 0; i < fFiles.count(); ++i) {
        fSometingUpdated = true;
        // The counter starts at 10 and is raised before each file, so the first file's label is
        // lbl11.
        ++fScript.lbl;
        if (!UpdateFile(fFiles.needUpdateLocalFile.at(i), fFiles.needUpdateRemoteFile.at(i),
                        listedSize(i), fFiles.needUpdateFileDigest.at(i)))
            return false;
    }
    return true;
}

bool TUpdateProcedure::UpdateFile(const QString &localPath, const QString &remoteAddress,
                                  qint64 expectedSize, const QString &digest)
{
    setStatus(QStringLiteral("Please wait. Loading changes.") + localPath);
    const QUrl address(downloadAddress(remoteAddress, fClock(), fSetup.ansiCodePage));
    // Before anything is written: a refused address leaves no folder and no file behind.
    if (!isTrustedUpdateAddress(address))
        return downloadFailed(localPath, QStringLiteral("The download address ") + httpsOnlyText);
    // Creates any missing folders on the way to the file, such as a new subfolder the list
    // introduces.
    if (!QDir().mkpath(QFileInfo(localPath).path()))
        return refuse(cannotUpdateText.arg(localPath));
    const QString newPath = localPath + QStringLiteral(".new");
    // Whatever is there (a link included) goes; the download makes a file of its own.
    QFile::remove(newPath);
    emit progressStarted(expectedSize + 1);
    TUpdateHttpResult result;
    QFile file(newPath);
    // NewOnly fails if something appeared at newPath after the removal, so the download never
    // writes through a file or link it did not create.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        result.error = file.errorString();
    } else {
        // Only the received count is forwarded; the connection is dropped after the request so
        // other requests do not move the bar.
        const auto progress = connect(&fClient, &TUpdateHttpClient::progress, this,
                                      [this](qint64 received) { emit progressChanged(received); });
        TUpdateRequestLimits limits;
        // No deadline here: a large file may take long, but maxBytes stops one byte past the
        // listed size and the silence limit stops a stalled server.
        limits.maxBytes = expectedSize;
        limits.silenceMs = fDownloadSilence;
        result = fClient.get(address, file, limits, isTrustedUpdateAddress);
        disconnect(progress);
        file.close();
    }
    if (!result.ok) {
        // A partial or refused download leaves no ".new" behind.
        QFile::remove(newPath);
        return downloadFailed(localPath, result.error);
    }
    if (!QFileInfo(newPath).isFile())
        return refuse(missingText.arg(localPath));
    // A file that is not what the list promised is of no use and must not stay beside the
    // program.
    if (QFileInfo(newPath).size() != expectedSize) {
        QFile::remove(newPath);
        return refuse(sizeText.arg(localPath));
    }
    if (fileDigest(newPath) != digest.trimmed().toLower()) {
        QFile::remove(newPath);
        return refuse(digestText.arg(localPath));
    }
    // Whether the target existed decides whether the script guards the move and whether the
    // instructions delete the old file first.
    const bool existed = QFileInfo::exists(localPath);
    fScript.addFile(localPath, existed);
    QString error;
    if (!writeWhole(
            fSetup.programFolder + QStringLiteral("update.$$$"),
            updateInstructions(localPath, existed, scriptPath(), fSetup.programPath).toUtf8(),
            error))
        return refuse(cannotUpdateText.arg(localPath));
    return true;
}

TUpdateProcedure::TInstall TUpdateProcedure::ExecApplication()
{
    // Set once any file download was begun, so a run that fetched nothing installs nothing.
    if (!fSometingUpdated)
        return TInstall::NothingToInstall;
    const QString outsideInstaller = fSetup.programFolder + QStringLiteral("update.exe");
    // An update.exe in the program folder takes over the install when it starts, and no script is
    // written then.
    if (QFileInfo(outsideInstaller).isFile() &&
        QProcess::startDetached(outsideInstaller, {}, fSetup.programFolder))
        return TInstall::Started;

    const QString path = scriptPath();
    QString error;
    if (!writeWhole(path, fScript.script(fSetup.programPath, fSetup.programPid, path).toUtf8(),
                    error)) {
        QFile::remove(path);
        refuse(cannotStartText.arg(error));
        return TInstall::Failed;
    }
    // Rights for the owner only: group and others get none.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Detached and without a terminal: it outlives the program, which ends next.
    QProcess shell;
    shell.setProgram(QStringLiteral("/bin/sh"));
    shell.setArguments({path});
    shell.setWorkingDirectory(fSetup.programFolder);
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    // On failure the script is deleted again, so a later start finds no stale one.
    if (!shell.startDetached()) {
        QFile::remove(path);
        refuse(cannotStartText.arg(shell.errorString()));
        return TInstall::Failed;
    }
    return TInstall::Started;
}
