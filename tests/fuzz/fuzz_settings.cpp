// The settings file: whatever bytes it holds, the reader and the settings readers take it, a
// rewrite keeps every value it read, and paths come back exactly.

#include "editor/recentfiles.h"
#include "fuzzinput.h"
#include "platform/inifile.h"
#include "shell/mainsettings.h"
#include "shell/openfilesstate.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

namespace
{

QTemporaryDir *folder = nullptr;

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = folder->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

using TValues = QList<std::tuple<QString, QString, QString>>;

// A name that is not UTF-8 cannot be asked for by its text: such keys read as missing, before
// and after alike.
const QString missing = QStringLiteral("\x01missing");

TValues allValues(const TIniFile &ini)
{
    TValues values;
    for (const QString &section : ini.ReadSections())
        for (const QString &key : ini.ReadSection(section))
            values.append({section, key, ini.ReadString(section, key, missing)});
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The settings file is written through a synced temporary copy: in memory when the machine
    // has a memory file system, many more runs fit in the time.
    const QString memory = QStringLiteral("/dev/shm");
    folder = QFileInfo(memory).isWritable()
                 ? new QTemporaryDir(memory + QStringLiteral("/zarvex-fuzz-XXXXXX"))
                 : new QTemporaryDir;
    // The log line about a damaged file would come with every run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzzBytes(data, size);
    // The file's bytes, then after the bytes FF FF a path to store.
    const qsizetype cut = input.lastIndexOf("\xFF\xFF");
    const QByteArray fileBytes = cut < 0 ? input : input.left(cut);
    const QString path = cut < 0 ? QString() : QString::fromUtf8(input.mid(cut + 2));

    const QString settings = writeFile(QStringLiteral("zarvex.ini"), fileBytes);
    TIniFile ini(settings);
    TLayoutSettings layout;
    layout.load(ini);
    TProgramSwitches switches;
    switches.load(ini);
    TFormPlacementValues::read(ini, QStringLiteral("Window.MainForm"), {});
    TOpenFilesState::read(ini);
    TRecentFiles recent;
    recent.loadFrom(ini);

    // Rewriting one key keeps every other value the file held.
    const TValues before = allValues(ini);
    ini.WriteString(QStringLiteral("Main"), QStringLiteral("currentESPLanguage"),
                    QStringLiteral("2"));
    FUZZ_CHECK(ini.UpdateFile());
    const TIniFile rewritten(settings);
    FUZZ_CHECK(rewritten.damage().isEmpty());
    for (const auto &[section, key, value] : before) {
        if (section.compare(QStringLiteral("Main"), Qt::CaseInsensitive) == 0 &&
            key.compare(QStringLiteral("currentESPLanguage"), Qt::CaseInsensitive) == 0)
            continue;
        FUZZ_CHECK(rewritten.ReadString(section, key, missing) == value);
    }

    // Any path comes back exactly with its caret and bookmarks.
    if (!path.isEmpty()) {
        const QString projectFile = writeFile(QStringLiteral("project.esp"), QByteArray());
        {
            TIniFile project(projectFile);
            TOpenFilesState::save(project, {{path, QPoint(3, 4), QStringLiteral("1,2,3")}}, path);
            FUZZ_CHECK(project.UpdateFile());
        }
        const TOpenFilesState state = TOpenFilesState::read(TIniFile(projectFile));
        FUZZ_CHECK(state.files.size() == 1);
        FUZZ_CHECK(state.files[0].fileName == path);
        FUZZ_CHECK(state.files[0].caret == QPoint(3, 4));
        FUZZ_CHECK(state.files[0].bookmarks == QStringLiteral("1,2,3"));
        FUZZ_CHECK(state.activeEditor == path);
    }
    return 0;
}
