/*
 * Maps each TAppIcons value to a theme icon name and builds icons that prefer the desktop theme
 * and fall back to a bundled SVG of the same name.
 */
#include "appicons.h"

#include "look/tintedsvgiconengine.h"

namespace
{

struct TIconName {
    TAppIcons::TIcon icon;
    const char *name;
};

// Freedesktop icon names where the naming list has one; the others are names that common themes
// carry, and the bundled set answers for every theme that lacks them.
const TIconName names[] = {
    {TAppIcons::Refresh, "view-refresh"},    {TAppIcons::Restart, "system-reboot"},
    {TAppIcons::Compile, "run-build"},       {TAppIcons::Run, "media-playback-start"},
    {TAppIcons::View, "view-visible"},       {TAppIcons::Delete, "edit-delete"},
    {TAppIcons::Download, "go-down"},        {TAppIcons::Upload, "go-up"},
    {TAppIcons::UploadAndRun, "system-run"}, {TAppIcons::UploadFiles, "document-open"},
    {TAppIcons::NewFolder, "folder-new"},    {TAppIcons::Flash, "media-flash"},
    {TAppIcons::Folder, "folder"},           {TAppIcons::FolderOpen, "folder-open"},
    {TAppIcons::Document, "text-x-generic"}, {TAppIcons::Question, "dialog-question"},
};

} // namespace

// A linear search; an enum value missing from names gives an empty name and a bundled path ending
// in "/.svg".
QString TAppIcons::themeName(TIcon which)
{
    for (const TIconName &entry : names) {
        if (entry.icon == which)
            return QLatin1String(entry.name);
    }
    return QString();
}

// Icons come out in the order of names, not of the enum.
QList<TAppIcons::TIcon> TAppIcons::all()
{
    QList<TIcon> icons;
    for (const TIconName &entry : names)
        icons.append(entry.icon);
    return icons;
}

QIcon TAppIcons::bundled(TIcon which)
{
    return QIcon(new TTintedSvgIconEngine(QStringLiteral(":/look/icons/") + themeName(which) +
                                          QStringLiteral(".svg")));
}

QIcon TAppIcons::icon(TIcon which)
{
    // bundled(which) is an argument, so the fallback engine is built on every call, even when the
    // theme has the icon.
    return QIcon::fromTheme(themeName(which), bundled(which));
}
