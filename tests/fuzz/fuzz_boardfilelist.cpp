// The board's file list: any answer gives a list of files and folders, one per line, and no
// folder that a walk could follow out of the folder listed.

#include "dialects/boardfilelist.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString answer = QString::fromUtf8(fuzzBytes(data, size));
    const QList<TBoardFileEntry> files = ParseBoardFileList(answer);
    FUZZ_CHECK(files.size() <= answer.count(QLatin1Char('|')));
    for (const TBoardFileEntry &file : files) {
        FUZZ_CHECK(!file.name.contains(QLatin1Char('\r')) &&
                   !file.name.contains(QLatin1Char('\n')));
        if (file.folder)
            FUZZ_CHECK(!file.name.isEmpty() && file.name != QLatin1String(".") &&
                       file.name != QLatin1String("..") && !file.name.contains(QLatin1Char('/')));
        // A line gives back the entry it came from.
        const QString line = file.name + QLatin1Char('|') + QString::number(file.size) +
                             (file.folder ? QStringLiteral("|dir") : QString());
        const std::optional<TBoardFileEntry> again = ParseBoardFileLine(line);
        FUZZ_CHECK(again && again->name == file.name && again->size == file.size &&
                   again->folder == file.folder);
    }
    return 0;
}
