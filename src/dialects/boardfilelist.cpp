/*
 * Turns the board's list answer into entries: ParseBoardFileList splits it into lines and keeps
 * each line that ParseBoardFileLine accepts.
 */
#include "boardfilelist.h"

#include "common/stringroutines.h"

namespace
{

const QString folderMark = QStringLiteral("|dir");

bool isPathStep(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

} // namespace

std::optional<TBoardFileEntry> ParseBoardFileLine(const QString &line)
{
    const bool folder = line.endsWith(folderMark);
    const QString rest = folder ? line.chopped(folderMark.size()) : line;
    // A name may hold "|" itself: the size is the number after the last one.
    const qsizetype bar = rest.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    bool isNumber = false;
    // An empty or non-numeric size, as in "x|", rejects the line.
    const qint64 size = rest.mid(bar + 1).toLongLong(&isNumber);
    const QString name = rest.left(bar);
    if (!isNumber || (folder && !isPathStep(name)))
        return std::nullopt;
    return TBoardFileEntry{name, size, folder};
}

QList<TBoardFileEntry> ParseBoardFileList(const QString &answer)
{
    QList<TBoardFileEntry> files;
    for (const QString &line : SplitBoardLines(answer)) {
        if (const std::optional<TBoardFileEntry> entry = ParseBoardFileLine(line))
            files.append(*entry);
    }
    return files;
}
