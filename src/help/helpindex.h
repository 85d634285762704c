#pragma once

#include <QList>
#include <QString>
#include <functional>

// A node of the help index: a folder (with the pages and folders below it) or a page.
struct THelpNode {
    QString caption;
    QString path; // the page's file; empty for folders and the root
    bool folder = true;
    bool expanded = false;
    QList<THelpNode> children;
};

// Fills parent from folder (ending in "/"), in name order: each subfolder becomes a node
// captioned in upper case, kept (and expanded) only when it directly holds a help file; each
// file whose name holds helpFileExt anywhere becomes a page captioned by captionFor(its path).
// Returns whether folder directly holds a help file.
bool VSTFillFolder(const QString &folder, THelpNode &parent, const QString &helpFileExt,
                   const std::function<QString(const QString &path)> &captionFor);
