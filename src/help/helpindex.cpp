/*
 * Recursively turns a help folder on disk into the THelpNode tree used by the viewer's index, in
 * case-insensitive name order.
 */
#include "helpindex.h"

#include <QDir>

bool VSTFillFolder(const QString &folder, THelpNode &parent, const QString &helpFileExt,
                   const std::function<QString(const QString &path)> &captionFor)
{
    bool holdsHelpFile = false;
    // Hidden and system entries are listed as well, so a dot-file whose name holds the extension
    // also becomes a page.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            THelpNode child;
            child.caption = entry.fileName().toUpper();
            // A folder whose pages all sit in its subfolders goes with everything below it.
            if (VSTFillFolder(folder + entry.fileName() + QLatin1Char('/'), child, helpFileExt,
                              captionFor)) {
                child.expanded = true;
                parent.children.append(child);
            }
        } else if (!helpFileExt.isEmpty() && entry.fileName().contains(helpFileExt)) {
            THelpNode page;
            page.path = folder + entry.fileName();
            page.caption = captionFor(page.path);
            page.folder = false;
            parent.children.append(page);
            holdsHelpFile = true;
        }
    }
    return holdsHelpFile;
}
