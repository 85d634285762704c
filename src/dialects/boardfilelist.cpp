#include "boardfilelist.h"

#include "common/stringroutines.h"

QList<TBoardFileEntry> ParseBoardFileList(const QString &answer)
{
    QList<TBoardFileEntry> files;
    for (const QString &line : SplitBoardLines(answer)) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const qsizetype nextBar = line.indexOf(QLatin1Char('|'), bar + 1);
        const QString size =
            nextBar < 0 ? line.mid(bar + 1) : line.mid(bar + 1, nextBar - bar - 1);
        files.append({line.left(bar), size.toLongLong()});
    }
    return files;
}
