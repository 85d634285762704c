#include "boarddownload.h"

#include "common/ansicodepage.h"
#include "dialects/myesplanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

TSaveTarget saveTargetInFolder(const QString &folder, const QString &boardName)
{
    const QString refusal = QStringLiteral("The board file \"") + boardName +
                            QStringLiteral("\" is not saved: its name holds a path separator or "
                                           "\"..\" and would not land in \"") +
                            QDir::toNativeSeparators(folder) + QStringLiteral("\".");
    if (boardName.isEmpty() || boardName.contains(QLatin1Char('/')) ||
        boardName.contains(QLatin1Char('\\')) || boardName.contains(QLatin1String("..")) ||
        boardName == QLatin1String(".") || boardName.contains(QChar(0)))
        return {QString(), refusal};
    const QDir dir(folder);
    const QString path = dir.absoluteFilePath(boardName);
    // Whatever the name looks like, the file must sit directly in the folder.
    if (QFileInfo(path).absolutePath() != QDir::cleanPath(dir.absolutePath()))
        return {QString(), refusal};
    return {path, QString()};
}

QByteArray boardTextBytes(const QString &text, int codePage)
{
    QString board = text;
    board.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return TAnsiCodePage(codePage).encode(board);
}

bool downloadBoardFile(TMyESPLanguage &dialect, int codePage, const QString &fn,
                       const QString &saveFN, QString *error)
{
    const QString text = dialect.espReadFile(fn);
    if (text == TMyESPLanguage::readFailureText()) {
        if (error)
            *error = QStringLiteral("cannot read \"") + fn + QStringLiteral("\" from the board");
        return false;
    }
    const QByteArray bytes = boardTextBytes(text, codePage);
    QSaveFile file(saveFN);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot write \"") + saveFN + QStringLiteral("\": ") +
                     file.errorString();
        return false;
    }
    return true;
}
