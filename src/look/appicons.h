#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The program's tool and menu pictures: the desktop's icon theme by freedesktop name, else a
// picture of the program's own set, drawn in one monochrome style and painted in the palette's
// text colour (light on a dark palette).
class TAppIcons
{
public:
    enum TIcon {
        Refresh,
        Restart,
        Compile,
        Run,
        View,
        Delete,
        Download,
        Upload,
        UploadAndRun,
        UploadFiles,
        NewFolder,
        Flash,
        Folder,
        FolderOpen,
        Document,
        Question,
    };

    static QIcon icon(TIcon which);
    // The program's own picture, never the theme's.
    static QIcon bundled(TIcon which);
    // The freedesktop name the theme is asked for; the bundled file carries the same name.
    static QString themeName(TIcon which);
    static QList<TIcon> all();
};
