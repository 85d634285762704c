#include "boardfilelist.h"

#include "common/stringroutines.h"

QList<TBoardFileEntry> ParseBoardFileList(const QString &answer)
{
    QList<TBoardFileEntry> files;
    for (const QString &line : SplitBoardLines(answer)) {
        // A name may hold "|" itself: the size is the number after the last one.
        const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
        bool isNumber = false;
        const qint64 size = bar < 0 ? 0 : line.mid(bar + 1).toLongLong(&isNumber);
        if (isNumber)
            files.append({line.left(bar), size});
    }
    return files;
}
