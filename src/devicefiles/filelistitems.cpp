/*
 * Works out what each row of the files panel shows: a picture kind from the file name, and folder
 * and page icons drawn in code into 32×32 pixmaps. It also gives the type text from Qt's MIME
 * database, the rounded size text, and the comparison used to sort a column, which reads size
 * texts back into bytes.
 */
#include "filelistitems.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace
{

// The number before the first blank of a size text ("n/a" counts as 0).
// The bytes a size text stands for ("512 B", "2 KB"); "n/a" counts as 0.
qint64 sizeNumber(const QString &text)
{
    // Sizes that round to the same text compare as equal: a 2000-byte file shows "2 KB" and counts
    // as 2048, the same as a 2048-byte file. The empty size text of a folder counts as 0.
    const qint64 number = text.section(QLatin1Char(' '), 0, 0).toLongLong();
    return text.endsWith(QLatin1String(" KB")) ? number * 1024 : number;
}

QPixmap folderPixmap(bool up)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x90, 0x70, 0x20));
    painter.setBrush(QColor(0xf0, 0xc8, 0x50));
    painter.drawRect(3, 6, 11, 5); // the tab
    painter.drawRect(3, 9, 26, 19);
    if (up) {
        painter.setPen(QPen(QColor(0x50, 0x40, 0x10), 2.5));
        painter.drawLine(16, 25, 16, 13);
        painter.drawLine(16, 13, 11, 18);
        painter.drawLine(16, 13, 21, 18);
    }
    return pixmap;
}

QPixmap pagePixmap(TFilePicture picture)
{
    static const QColor colours[] = {Qt::lightGray, QColor(0x30, 0x70, 0xd0),
                                     QColor(0x80, 0x40, 0xb0), QColor(0xd0, 0x60, 0x20)};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::white);
    painter.drawRect(6, 2, 20, 27);
    // The colours are indexed by picture - 1, so picFile takes the first one. Only values 1 to 4
    // reach this point, because filePictureIcon sends 5 and 6 to folderPixmap.
    painter.fillRect(6, 20, 21, 10, colours[picture - 1]);
    return pixmap;
}

} // namespace

QIcon filePictureIcon(TFilePicture picture)
{
    if (picture == picFolder || picture == picFolderUp)
        return QIcon(folderPixmap(picture == picFolderUp));
    return QIcon(pagePixmap(picture));
}

QString fileSizeText(qint64 size)
{
    // -1 is the unknown size, shown as "n/a".
    if (size == -1)
        return QStringLiteral("n/a");
    if (size < 1024)
        return QString::number(size) + QStringLiteral(" B");
    // The default rounding mode takes halves to the even neighbour.
    return QString::number(static_cast<qint64>(std::nearbyint(size / 1024.0))) +
           QStringLiteral(" KB");
}

TFilePicture filePicture(const QString &name)
{
    // The start-up names are checked first on the lowered name, so "INIT.LUA" gets the start-up
    // picture, not the script one.
    const QString lower = name.toLower();
    if (lower == QLatin1String("init.lua") || lower == QLatin1String("init.lc") ||
        lower == QLatin1String("boot.py"))
        return picStartup;
    // A name without a suffix becomes ".", which matches nothing, so it gets picFile.
    const QString extension = QLatin1Char('.') + QFileInfo(lower).suffix();
    if (extension == QLatin1String(".lua") || extension == QLatin1String(".py"))
        return picScript;
    if (extension == QLatin1String(".lc") || extension == QLatin1String(".pyc"))
        return picCompiled;
    return picFile;
}

QString fileTypeText(const QString &name)
{
    static const QMimeDatabase mimeTypes;
    // Only the part after the last dot counts: "a.tar.gz" gives "gz".
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix.isEmpty())
        return QStringLiteral("File");
    const QMimeType type =
        mimeTypes.mimeTypeForFile(QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
    if (type.isDefault())
        return suffix.toUpper() + QStringLiteral(" File");
    return type.comment();
}

int compareFileRowTexts(int column, const QString &left, const QString &right)
{
    // Only column 2 compares as numbers; every other column compares its text, ignoring case.
    if (column == 2) {
        const qint64 a = sizeNumber(left);
        const qint64 b = sizeNumber(right);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return left.compare(right, Qt::CaseInsensitive);
}
