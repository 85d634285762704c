#pragma once

#include <QObject>
#include <QString>

class IBoardOperations;
class IDocumentOpener;
class QWidget;

// Bringing board files to the computer: a read-only viewer of a board file, saving one or
// several board files (asking where), and the dialect's hex dump into the output log.
class TFileDownloads : public QObject
{
    Q_OBJECT
public:
    // Viewers open over window; saved files open through documents.
    TFileDownloads(IBoardOperations &board, IDocumentOpener &documents, QWidget &window);

    // Shows board file fn in a viewer window of its own; false (and no message) when the
    // board gives no file.
    bool espViewFile(const QString &fn);
    // Reads board file fn and saves it as saveFN; false when the read or the write fails.
    // binary tells whether the file came byte for byte (no text).
    bool espDownloadFile(const QString &fn, const QString &saveFN, bool *binary = nullptr);
    // files: one board name or several joined by "|". Asks for a file name (one name) or a
    // folder (several), then downloads each, asking how to go on after a failure.
    void espDownloadFilesSaveAsDialog(const QString &files, bool openInEditor);
    // The same for a list of names, which may hold "|" themselves. On a firmware with folders
    // the names are paths, each file saved under its path's last step.
    void espDownloadFilesSaveAsDialog(const QStringList &names, bool openInEditor);
    // Asks for a folder and saves into it each board folder of folders with everything in it,
    // under its last step, and each board file of files, which opens as after a download of
    // several files. What cannot be saved is said at the end.
    void espDownloadWithFoldersDialog(const QStringList &folders, const QStringList &files);
    void espHexViewFile(const QString &fn);

private:
    // A read-only viewer window of its own for text, titled by board file fn.
    void showViewer(const QString &fn, const QString &text);
    // The code page board text is kept in: the link's.
    int boardCodePage() const;
    // Downloads name to target, asking Abort/Retry/Ignore after each failure. False on Abort.
    bool downloadWithRetry(const QString &name, const QString &target, bool openInEditor);
    // Saves board folder folder's tree as localFolder, each file as downloadWithRetry does;
    // false on Abort. What could not be saved is added to failures.
    bool downloadTree(const QString &folder, const QString &localFolder, QStringList &failures);
    // The name board file name is saved under in a folder: a path's last step where the
    // firmware has folders, else the name itself.
    QString localName(const QString &name) const;

    IBoardOperations &fBoard;
    IDocumentOpener &fDocuments;
    QWidget &fWindow;
};
