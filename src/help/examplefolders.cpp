/*
 * Lists the example tree and copies an example's files into a folder of the user's.
 * readExampleFolders walks the folders recursively, and exampleFiles gives one folder's files as
 * full paths. CopyFiles goes through that list, asks before each overwrite and copies through
 * copyFile.
 */
#include "examplefolders.h"

#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace
{

constexpr QDir::SortFlags listingOrder = QDir::Name | QDir::IgnoreCase;

// A replaced file changes in one step: a failed copy leaves the old one as it was.
bool copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // QSaveFile writes to a temporary file and replaces the target only on commit; returning
    // without commit discards the write.
    QSaveFile out(target);
    return in.error() == QFileDevice::NoError && out.open(QIODevice::WriteOnly) &&
           out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

QList<TExampleFolder> readExampleFolders(const QString &folder)
{
    QList<TExampleFolder> result;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, listingOrder);
    for (const QString &name : names) {
        TExampleFolder child;
        child.name = name;
        child.path = folder + name + QLatin1Char('/');
        child.subfolders = readExampleFolders(child.path);
        result.append(child);
    }
    return result;
}

QStringList exampleFiles(const QString &folder)
{
    QStringList result;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, listingOrder);
    for (const QString &name : names)
        result.append(folder + name);
    return result;
}

bool CopyFiles(const QString &sourceFolder, const QString &targetFolder)
{
    for (const QString &source : exampleFiles(sourceFolder)) {
        // The bare file name: the path was built as sourceFolder + name, so cutting sourceFolder's
        // length leaves the name.
        const QString name = source.mid(sourceFolder.size());
        const QString target = targetFolder + name;
        if (QFileInfo::exists(target)) {
            const TModalResult answer = MyMessageDlg(
                QStringLiteral("The file \"") + name + QStringLiteral("\" already exists in \"") +
                    targetFolder + QStringLiteral("\". Do you want to replace it?"),
                TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel);
            if (answer == TModalResult::No)
                continue;
            // Cancel, or a dialog closed any other way, stops the copy.
            if (answer != TModalResult::Yes)
                return false;
        }
        if (!copyFile(source, target)) {
            MyMessageDlg(QStringLiteral("Cannot copy \"") + source + QStringLiteral("\" to \"") +
                             target + QStringLiteral("\"."),
                         TMsgDlgType::Error, TMsgDlgButtons::OK);
            return false;
        }
    }
    return true;
}
