// The board's file list: any answer gives a list of files, one per line.

#include "dialects/boardfilelist.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = QString::fromUtf8(fuzzBytes(data, size));
    const QList<TBoardFileEntry> files = ParseBoardFileList(answer);
    FUZZ_CHECK(files.size() <= answer.count(QLatin1Char('|')));
    for (const TBoardFileEntry &file : files)
        FUZZ_CHECK(!file.name.contains(QLatin1Char('\r')) && !file.name.contains(QLatin1Char('\n')));
    return 0;
}
