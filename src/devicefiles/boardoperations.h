#pragma once

#include "dialects/myesplanguage.h"

#include <QString>
#include <optional>

class TProgressForm;
class TSerialCommunication;

// What the board-file windows need of the program: the link, the current dialect with its
// operations, and the progress window. Every operation goes to the dialect that is current
// when it is called; the main window provides it.
class IBoardOperations
{
public:
    virtual ~IBoardOperations() = default;

    virtual TSerialCommunication *serialCommunication() const = 0;
    virtual TMyESPLanguage *currentESPLanguage() const = 0;
    virtual TProgressForm *progressForm() const = 0;

    virtual bool uploadFileToESP(const QString &fileName,
                                 const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                                 bool refreshFileList) = 0;
    // The same, the board file named boardName (a path on a firmware with folders).
    virtual bool uploadFileAs(const QString &fileName, const QString &boardName,
                              const std::optional<TFileLines> &fileLines, bool showErrorDialog,
                              bool refreshFileList) = 0;
    virtual bool espRunFile(const QString &fn) = 0;
    virtual QString espReadFile(const QString &fn) = 0;
    virtual QString espHexViewFile(const QString &fn) = 0;
    virtual bool espDeleteFile(const QString &fn, bool refreshFilesList) = 0;
    virtual bool espCompileFile(const QString &fn, bool refreshFilesList) = 0;
    virtual bool espMakeFolder(const QString &path) = 0;
    virtual bool espRemoveFolder(const QString &path) = 0;
    virtual bool espFormatESP() = 0;
    // Loads the list of the folder the files panel shows.
    virtual bool actFilesListExecute() = 0;
};
